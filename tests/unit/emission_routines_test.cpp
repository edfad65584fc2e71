// Token emission routines called directly on a token: breaks inside tokens,
// blanks after punctuation, the lines made before commands, and squeezing.
#include "driver/settings.h"
#include "format/format.h"
#include "nesting/levels.h"
#include "style/style.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

char token_buffer[512];

// Makes text the current token, as the scanner would.
void set_token(std::string_view text)
{
    std::memcpy(token_buffer, text.data(), text.size());
    token_buffer[text.size()] = '\0';
    yytext = token_buffer;
    yyleng = static_cast<int>(text.size());
}

std::string current_token()
{
    return std::string(yytext, static_cast<std::size_t>(yyleng));
}

// Default settings, an empty line and levels at zero; standard output captured.
class Emission : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset();
        ::testing::internal::CaptureStdout();
    }
    void TearDown() override
    {
        if (!captured_)
            ::testing::internal::GetCapturedStdout();
        reset();
    }
    std::string written()
    {
        captured_ = true;
        // Finished lines wait in the output block until they are handed on.
        hand_finished_output_to_stdio();
        return ::testing::internal::GetCapturedStdout();
    }
    void capture_again()
    {
        captured_ = false;
        ::testing::internal::CaptureStdout();
    }
    static std::string held() { return std::string(output_line, static_cast<std::size_t>(output_length)); }
    // Puts text on the line as it stands, without any formatting.
    static void hold(const std::string& text)
    {
        std::memcpy(output_line, text.data(), text.size());
        output_length = static_cast<int>(text.size());
        output_line[output_length] = '\0';
    }

private:
    static void reset()
    {
        // Also drops finished lines that an earlier test left waiting.
        reset_output_line();
        in_comment = no_wrap = in_tabular = texinfo_mode = 0;
        line_width = 72;
        indent_step = 4;
        environment_level = math_level = brace_level = 0;
        after_token_hook = idle_hook;
        std::memset(break_characters, 0, sizeof break_characters);
        for (char c : std::string_view(" [<{("))
            break_characters[static_cast<unsigned char>(c)] = true;
    }
    bool captured_ = false;
};

TEST_F(Emission, NoBreakInsideAToken)
{
    hold(std::string(66, 'x'));
    out_token("\\foo{bar}");                  // runs past the width, whole
    out_newline();
    EXPECT_EQ(written(), std::string(66, 'x') + "\\foo{bar}\r\n");
}

TEST_F(Emission, BreakAfterTextHidesTheLineEnd)
{
    hold(std::string(66, 'x') + "ab");
    out_token("{cdef}");                      // at the brace: 68 + 5 + 1 > 72
    out_newline();
    EXPECT_EQ(written(), std::string(66, 'x') + "ab%\r\n{cdef}\r\n");
}

TEST_F(Emission, NoPercentInsideMathOrTexinfo)
{
    hold(std::string(66, 'x') + "ab");
    math_level = 1;
    math_is_sure = true;
    out_token("(cdef)");
    out_newline();
    EXPECT_EQ(written(), std::string(66, 'x') + "ab\r\n(cdef)\r\n");
    capture_again();

    // Math opened by a '$' inside braces may be no math to TeX: the '%' is harmless.
    hold(std::string(66, 'x') + "ab");
    math_is_sure = false;
    out_token("(cdef)");
    out_newline();
    EXPECT_EQ(written(), std::string(66, 'x') + "ab%\r\n(cdef)\r\n");
    capture_again();

    math_level = 0;
    texinfo_mode = 1;                         // only a blank breaks a line in Texinfo
    hold(std::string(66, 'x'));
    out_token("@code{abcdef}");
    out_newline();
    EXPECT_EQ(written(), std::string(66, 'x') + "@code{abcdef}\r\n");
}

TEST_F(Emission, EscapedCharacterStaysWithItsBackslash)
{
    hold(std::string(72, 'x'));
    out_token("\\{");
    EXPECT_EQ(held(), std::string(72, 'x') + "\\{");
    out_newline();                            // a printed brace opens no group: no '%'
    EXPECT_EQ(written(), std::string(72, 'x') + "\\{\r\n");
    capture_again();

    hold(std::string(72, 'x'));
    out_token("\\\\{");                       // an escaped backslash, then a real brace
    out_newline();
    EXPECT_EQ(written(), std::string(72, 'x') + "\\\\{%\r\n");
}

TEST_F(Emission, TokenOpeningWithABreakCharacterMovesWhole)
{
    environment_level = 1;
    hold("    " + std::string(68, 'x'));
    out_token("[opt]");
    out_newline();
    EXPECT_EQ(written(), "    " + std::string(68, 'x') + "%\r\n    [opt]\r\n");
}

TEST_F(Emission, ShortLineWithTextIsNotIndented)
{
    // A line shorter than its indentation that already holds text (`^^`
    // written alone) takes no blanks: TeX would read `^^ J`.
    environment_level = 1;
    hold("^^");
    out_token("Jx");
    EXPECT_EQ(held(), "^^Jx");
    out_space();
    EXPECT_EQ(held(), "^^Jx ");
}

TEST_F(Emission, BlanksInsideATokenDoNotWrap)
{
    hold(std::string(68, 'x'));
    out_token("ab \t  cdefg");
    out_newline();
    EXPECT_EQ(written(), std::string(68, 'x') + "ab \t  cdefg\r\n");
}

TEST_F(Emission, LineEndInsideATokenIsWrittenWithoutIndentation)
{
    environment_level = 1;
    hold("    x ");
    out_token("\\item[First  \n  step]");
    out_newline();
    EXPECT_EQ(written(), "    x \\item[First\r\n  step]\r\n");
}

TEST_F(Emission, NoBreakAtTheIndentationOrInCommentsOrVerbatim)
{
    const std::string long_token = "{" + std::string(90, 'b') + "}";
    out_token(long_token);                    // the line holds nothing yet
    EXPECT_EQ(held(), long_token);
    output_length = 0;
    for (int* flag : {&in_comment, &no_wrap}) {
        *flag = 1;
        hold(std::string(70, 'x'));
        out_token("(abc)");
        EXPECT_EQ(held(), std::string(70, 'x') + "(abc)");
        *flag = 0;
    }
}

TEST_F(Emission, BlankTokenAtTheIndentationWritesNothing)
{
    environment_level = 1;
    out_token("   ");
    EXPECT_EQ(held(), "    ");
    out_token("a");
    out_token("  ");
    EXPECT_EQ(held(), "    a  ");
}

// The hook records the style word it was run with.
std::vector<std::string> hook_calls;
void recording_hook(std::string_view word)
{
    hook_calls.emplace_back(word);
}

TEST_F(Emission, HookRunsOnceAfterAKnownCommand)
{
    free_command_table();
    free_style_entries();
    add_style_entry("default", "\\known{}");
    make_hash_table();
    hook_calls.clear();

    after_token_hook = recording_hook;
    environment_level = 1;
    out_token("  ");                          // nothing written: the hook waits
    out_token("\\unknown");                   // not in the table: the hook waits
    EXPECT_TRUE(hook_calls.empty());
    out_token("\\known");
    out_token("\\known");
    EXPECT_EQ(hook_calls, std::vector<std::string>{"\\known{}"});
    EXPECT_EQ(after_token_hook, idle_hook);

    free_command_table();
    free_style_entries();
}

TEST_F(Emission, SqueezeRemovesFirstBlankRunOutsideArguments)
{
    struct Case {
        std::string token, expected;
    };
    const Case cases[] = {
        {"\\begin {document}", "\\begin{document}"},
        {"\\begin \t {x} [y]", "\\begin{x} [y]"},          // only the first run goes
        {"\\item [a]", "\\item[a]"},
        {"\\item[First step]", "\\item[First step]"},
        {"\\item[a) First step]", "\\item[a) First step]"},  // a parenthesis never closes a bracket
        {"\\bibitem[Knuth et al.]{k}", "\\bibitem[Knuth et al.]{k}"},
        {"\\bibitem[Knuth et al.] {k}", "\\bibitem[Knuth et al.]{k}"},
        {"\\pagestyle{my style}", "\\pagestyle{my style}"},
        {"\\definecolor {light gray}", "\\definecolor{light gray}"},
        {"\\item \"a b\"", "\\item\"a b\""},
        {"\\relax", "\\relax"},
        {std::string("a\0 b", 4), std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        set_token(c.token);
        squeeze_yytext();
        EXPECT_EQ(current_token(), c.expected) << c.token;
        EXPECT_EQ(yytext[yyleng], '\0');
    }
}

TEST_F(Emission, BlanksAfterPunctuation)
{
    struct Case {
        const char* line;
        const char* expected;
    };
    const Case cases[] = {
        {"end.", "end.  "},     {"Why?", "Why?  "},     {"Yes!", "Yes!  "},   {"note:", "note:  "},
        {"one,", "one, "},      {"by A.", "by A. "},    {"by~A.", "by~A. "},  {"see e.g.", "see e.g. "},
        {"A.", "A.  "},         {"X.Y.", "X.Y.  "},     {"end.\t ", "end.  "}, {"", ""},
        {"caf\xC3\xA9.", "caf\xC3\xA9.  "},
    };
    set_token(" ");
    for (const Case& c : cases) {
        hold(c.line);
        do_blanks();
        EXPECT_EQ(held(), c.expected) << c.line;
    }
}

TEST_F(Emission, AmpersandInATabularStartsAtATabStop)
{
    in_tabular = 1;
    set_token("&");
    hold(std::string(16, 'x'));
    do_ampersand();
    EXPECT_EQ(held(), std::string(16, 'x') + "&");
    hold(std::string(17, 'x'));
    do_ampersand();
    EXPECT_EQ(held(), std::string(17, 'x') + std::string(7, ' ') + "&");
    in_tabular = 0;
    hold(std::string(17, 'x'));
    do_ampersand();
    EXPECT_EQ(held(), std::string(17, 'x') + "&");
}

TEST_F(Emission, DefaultMovesATokenThatDoesNotFitAfterABlank)
{
    set_token("wordy");
    hold(std::string(67, 'x') + " ");
    do_default();
    EXPECT_EQ(held(), "wordy");
    EXPECT_EQ(written(), std::string(67, 'x') + "\r\n");
    capture_again();

    // A line holding only its indentation takes the token anyway.
    environment_level = 1;
    set_token(std::string(80, 'z'));
    hold("    ");
    do_default();
    EXPECT_EQ(held(), "    " + std::string(80, 'z'));
}

TEST_F(Emission, LineEndsBeforeCommands)
{
    struct Case {
        void (*routine)();
        const char* line;
        int math;
        int texinfo;
        const char* expected;
    };
    const Case cases[] = {
        {do_newline_before, "word", 0, 0, "word%\r\n"},
        {do_newline_before, "word ", 0, 0, "word\r\n"},          // the blank becomes the line end
        {do_newline_before, "\\relax", 0, 0, "\\relax\r\n"},     // TeX skips it after a control word
        {do_newline_before, "50\\%", 0, 0, "50\\%%\r\n"},
        {do_newline_before, "50%", 0, 0, "50%\r\n"},
        {do_newline_before, "$x", 1, 0, "$x\r\n"},
        {do_footnote, "word", 0, 0, "word%\r\n"},
        {do_footnote, "item ", 0, 0, "item\r\n"},
        {do_footnote, "100\\%", 0, 0, "100\\%%\r\n"},
        {do_footnote, "\\relax", 0, 0, "\\relax%\r\n"},
        {do_cite, "see~", 0, 0, "see~%\r\n"},                   // the tie stays unbreakable
        {do_cite, "see", 0, 0, "see%\r\n"},
        {do_cite, "see ~ ", 0, 0, "see ~\r\n"},
        {do_cite, "~", 0, 0, "~%\r\n"},
        {do_cite, "n\\~", 0, 0, "n\\~%\r\n"},                      // an accent stays
    };
    for (const Case& c : cases) {
        set_token("\\ref{x}");
        math_level = c.math;
        math_is_sure = c.math > 0;
        texinfo_mode = c.texinfo;
        hold(c.line);
        c.routine();
        EXPECT_EQ(written(), c.expected) << c.line;
        EXPECT_EQ(held(), "\\ref{x}") << c.line;
        capture_again();
        output_length = 0;
    }
}

// Texinfo reads a line end as a space and has no '%' to hide it: a command
// glued to the text before it stays on the line; after a blank it starts one.
TEST_F(Emission, TexinfoCommandsGluedToTextStayOnTheLine)
{
    struct Case {
        void (*routine)();
        const char* line;
        const char* written;
        const char* held;
    };
    const Case cases[] = {
        {do_newline_before, "word", "", "word@ref{x}"},
        {do_footnote, "word.", "", "word.@ref{x}"},
        {do_cite, "(", "", "(@ref{x}"},
        {do_cite, "see~", "", "see~@ref{x}"},                 // '~' is text, not a tie
        {do_newline_before, "word ", "word\r\n", "@ref{x}"},
        {do_footnote, "word ", "word\r\n", "@ref{x}"},
        {do_cite, "see ", "see\r\n", "@ref{x}"},
    };
    texinfo_mode = 1;
    for (const Case& c : cases) {
        set_token("@ref{x}");
        hold(c.line);
        c.routine();
        EXPECT_EQ(written(), c.written) << c.line;
        EXPECT_EQ(held(), c.held) << c.line;
        capture_again();
        output_length = 0;
    }
    texinfo_mode = 0;
}

TEST_F(Emission, TokenLineStandsAlone)
{
    set_token("\\begin {center}");
    hold("text");
    out_token_line(std::string_view(yytext, static_cast<std::size_t>(yyleng)));
    EXPECT_EQ(written(), "text%\r\n\\begin{center}\r\n");
    capture_again();

    set_token("@example");
    hold("text  ");
    out_token_line(std::string_view(yytext, static_cast<std::size_t>(yyleng)));
    EXPECT_EQ(written(), "text\r\n@example\r\n");
}

TEST_F(Emission, NewlineAfterEndsTheLine)
{
    set_token("\\\\");
    hold("text ");
    do_newline_after();
    EXPECT_EQ(written(), "text \\\\\r\n");
}

} // namespace
