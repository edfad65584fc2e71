// The output line buffer alone: wrapping, line ends, "{%", trimming, indentation.
#include "driver/settings.h"
#include "format/format.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A fresh buffer and the default settings; what the buffer writes is captured.
class OutputLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Also drops finished lines that an earlier test left waiting.
        reset_output_line();
        in_comment = 0;
        no_wrap = 0;
        texinfo_mode = 0;
        line_width = 72;
        indent_step = 4;
        environment_level = 0;
        ::testing::internal::CaptureStdout();
    }
    void TearDown() override
    {
        if (!captured_)
            ::testing::internal::GetCapturedStdout();
        output_length = 0;
        environment_level = 0;
        in_comment = 0;
        no_wrap = 0;
        texinfo_mode = 0;
        line_width = 72;
    }
    // Everything written to standard output so far, without flushing the line.
    std::string written()
    {
        captured_ = true;
        // Finished lines wait in the output block until they are handed on.
        hand_finished_output_to_stdio();
        return ::testing::internal::GetCapturedStdout();
    }
    // Starts capturing again after written().
    void capture_again()
    {
        captured_ = false;
        ::testing::internal::CaptureStdout();
    }
    // What the buffer holds now.
    static std::string held() { return std::string(output_line, static_cast<std::size_t>(output_length)); }

private:
    bool captured_ = false;
};

void write_text(const std::string& text)
{
    for (char c : text)
        out_char(static_cast<unsigned char>(c));
}

TEST_F(OutputLine, BlankWrapsOnlyOnceTheLineHoldsTheWidth)
{
    write_text(std::string(71, 'x'));
    out_char(' ');
    EXPECT_EQ(held(), std::string(71, 'x') + " ");   // 71 characters: the blank stays

    out_char('y');                                    // now 73 characters
    out_char(' ');
    EXPECT_EQ(held(), "");
    EXPECT_EQ(written(), std::string(71, 'x') + " y\r\n");
}

TEST_F(OutputLine, BlankAtExactlyTheWidthEndsTheLine)
{
    write_text(std::string(72, 'x'));
    out_char(' ');
    out_char('z');
    EXPECT_EQ(held(), "z");
    EXPECT_EQ(written(), std::string(72, 'x') + "\r\n");
}

TEST_F(OutputLine, WrappedLineStartsAtTheIndentation)
{
    line_width = 30;
    environment_level = 2;
    const std::string text = "        " + std::string(22, 'a');  // 30 characters with the indentation
    write_text(text + " bb   \n");
    EXPECT_EQ(written(), text + "\r\n        bb\r\n");
    EXPECT_EQ(held(), "        ");              // the next line is already indented
}

TEST_F(OutputLine, OpenBraceAtTheLineEndIsProtected)
{
    struct Case {
        const char* text;
        int comment, verbatim, texinfo;
        const char* expected;
    };
    const Case cases[] = {
        {"\\foo{", 0, 0, 0, "\\foo{%\r\n"},      // the line end would add a space
        {"\\foo{  ", 0, 0, 0, "\\foo{\r\n"},     // the author's blank becomes the line end
        {"\\foo{", 1, 0, 0, "\\foo{\r\n"},       // a comment is copied as it is
        {"\\foo{", 0, 1, 0, "\\foo{\r\n"},       // so is verbatim text
        {"@code{", 0, 0, 1, "@code{\r\n"},       // '%' is text in Texinfo
        {"100\\{", 0, 0, 0, "100\\{\r\n"},       // an escaped brace opens no group
        {"\\\\{", 0, 0, 0, "\\\\{%\r\n"},        // after an escaped backslash it does
    };
    for (const Case& c : cases) {
        in_comment = c.comment;
        no_wrap = c.verbatim;
        texinfo_mode = c.texinfo;
        write_text(c.text);
        out_newline();
        EXPECT_EQ(written(), c.expected) << c.text;
        capture_again();
    }
}

TEST_F(OutputLine, EmptyLineCarriesNoIndentation)
{
    environment_level = 2;
    write_text("text\t \r");
    out_newline();
    out_newline();
    EXPECT_EQ(written(), "text\r\n\r\n");
    EXPECT_EQ(held(), "        ");
}

TEST_F(OutputLine, VerbatimKeepsTrailingBlanksAndAddsNoIndentation)
{
    environment_level = 1;
    no_wrap = 1;
    write_text("a  \n");
    EXPECT_EQ(written(), "a  \r\n");
    EXPECT_EQ(held(), "");
}

TEST_F(OutputLine, IndentColumnStaysWithinTheWidth)
{
    struct Case {
        int step, level, width, expected;
    };
    const Case cases[] = {
        {4, 3, 72, 12}, {4, 20, 72, 56}, {4, 5, 16, 0}, {4, -1, 72, 0}, {0, 9, 72, 0}, {16, 20, 256, 240},
    };
    for (const Case& c : cases) {
        indent_step = c.step;
        environment_level = c.level;
        line_width = c.width;
        EXPECT_EQ(indent_column(), c.expected) << c.step << "x" << c.level << " at " << c.width;
    }
}

TEST_F(OutputLine, SpaceAtTheIndentationIsDropped)
{
    environment_level = 1;
    start_indented_line();
    out_space();
    EXPECT_EQ(held(), "    ");
    out_char('x');
    out_space();
    EXPECT_EQ(held(), "    x ");
}

TEST_F(OutputLine, LongVerbatimLineIsWrittenInPieces)
{
    no_wrap = 1;
    write_text(std::string(2043, 'a'));
    EXPECT_EQ(output_length, 2043);
    out_char('a');
    // The head went out without a line end; the last 256 characters stay, so
    // the line still holds text and its end can still be looked at.
    EXPECT_EQ(output_length, 256);
    write_text(std::string(956, 'a'));
    EXPECT_EQ(output_length, 1212);
    out_newline();
    EXPECT_EQ(written(), std::string(3000, 'a') + "\r\n");
}

TEST_F(OutputLine, PlainRunsAreWrittenInPiecesToo)
{
    out_char('a');
    out_plain_run(std::string(2999, 'b'));
    EXPECT_EQ(output_length, 1212);              // 1788 characters went out on the way
    out_newline();
    EXPECT_EQ(written(), "a" + std::string(2999, 'b') + "\r\n");
}

TEST_F(OutputLine, TextAfterAWrittenPieceKeepsItsBlankAndLineEnd)
{
    // A blank after a piece must not be taken for one at the start of a line,
    // and a line end must still follow the last piece.
    environment_level = 2;
    write_text(std::string(2050, 'a'));
    out_space();
    write_text("b");
    trim_trailing_blanks(0);
    ASSERT_GT(output_length, 0);
    out_newline();
    // The blank arrives far past the width, so it ends the line.
    EXPECT_EQ(written(), std::string(2050, 'a') + "\r\n        b\r\n");
}

TEST_F(OutputLine, LongestPieceStillTakesItsLineEnd)
{
    write_text(std::string(2042, 'a') + "{");    // 2043 characters, the most a line holds
    out_newline();
    EXPECT_EQ(written(), std::string(2042, 'a') + "{%\r\n");
}

TEST_F(OutputLine, TrimNeverGoesBelowTheColumn)
{
    write_text("ab    ");
    trim_trailing_blanks(4);
    EXPECT_EQ(held(), "ab  ");
    trim_trailing_blanks(0);
    EXPECT_EQ(held(), "ab");
    environment_level = 1;
    write_text("\t\r ");
    trim_to_indent();
    EXPECT_EQ(held(), "ab\t\r");                // the indentation column is 4
}

TEST_F(OutputLine, CharactersBackFromTheEnd)
{
    EXPECT_EQ(output_char_back(0), -1);
    EXPECT_EQ(output_char_back(-1), -1);
    write_text("ab\xC8");
    EXPECT_EQ(output_char_back(0), 0xC8);        // bytes come back as 0 to 255
    EXPECT_EQ(output_char_back(-2), 'a');
    EXPECT_EQ(output_char_back(-3), -1);
    EXPECT_EQ(output_char_back(1), -1);
}

TEST_F(OutputLine, NulBytesAreWritten)
{
    out_string(std::string_view("a\0b", 3));
    out_newline();
    EXPECT_EQ(written(), std::string("a\0b\r\n", 5));
}

} // namespace
