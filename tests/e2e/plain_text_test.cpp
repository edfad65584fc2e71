// Long runs of plain text: words, blanks, tabs and single line ends over many
// scanner buffers, filled at several widths. The expected lines follow the
// filling rules word by word: a word moves to the next line when it does not
// fit after the blank, a blank that arrives at the width ends the line, a
// sentence end takes two blanks, and a line end inside a paragraph is a blank.
#include "e2e/harness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Text {
    std::string input;
    std::string expected;
};

// A paragraph of count words of 3 to 12 letters and digits, some ending in
// '.' or ','; between them one or more blanks, a tab, a line feed or CR LF.
// With varied, words are 1 to 40 bytes long, may hold a letter of two UTF-8
// bytes, and end in any of . , ; : ! ?, of which . : ! ? end a sentence.
// The expected output is the filled paragraph at width.
Text paragraph(int count, int width, std::uint32_t seed, bool varied = false)
{
    auto next = [&seed](std::uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    const std::string letters = "abcdefghijklmnopqrstuvwxyz0123456789";
    Text t;
    std::string line;
    bool sentence_end = false;
    for (int i = 0; i < count; ++i) {
        std::string word;
        const std::uint32_t length = varied ? 1 + next(40) : 3 + next(10);
        for (std::uint32_t k = 0; k < length; ++k) {
            if (varied && k > 0 && next(30) == 0)
                word += "\xc3\xa9";
            else
                word += letters[next(static_cast<std::uint32_t>(letters.size()))];
        }
        const std::uint32_t mark = next(10);
        if (varied && mark < 6)
            word += ".,;:!?"[mark];
        else if (mark == 0)
            word += '.';
        else if (mark == 1)
            word += ',';

        if (i > 0) {
            static const char* const separators[] = {" ", " ", " ", " ", "  ", "\t", "\n", "\r\n", " \t "};
            t.input += separators[next(9)];
            // The blank, and the second one after a sentence end: one that
            // arrives at the width ends the line instead.
            for (int blank = 0; blank < (sentence_end ? 2 : 1); ++blank) {
                if (line.empty())
                    break;
                if (static_cast<int>(line.size()) >= width) {
                    while (line.back() == ' ')
                        line.pop_back();
                    t.expected += line + "\n";
                    line.clear();
                } else {
                    line += ' ';
                }
            }
            // The word goes to the next line when it does not fit after the blank.
            if (!line.empty() && line.back() == ' ' &&
                static_cast<int>(line.size() + word.size()) > width) {
                while (!line.empty() && line.back() == ' ')
                    line.pop_back();
                t.expected += line + "\n";
                line.clear();
            }
        }
        t.input += word;
        line += word;
        sentence_end = std::string_view(".:!?").find(word.back()) != std::string_view::npos;
    }
    t.input += "\n";
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    t.expected += line + "\n";
    return t;
}

TEST(PlainText, LongParagraphsFillAsWordByWord)
{
    // Enough words to pass several refills of the scanner's buffer.
    const struct {
        int words;
        int width;
        std::uint32_t seed;
    } cases[] = {{12000, 72, 1}, {12000, 40, 2}, {6000, 20, 3}, {3000, 120, 4}};
    for (const auto& c : cases) {
        const Text t = paragraph(c.words, c.width, c.seed);
        RunResult r = format_tex(t.input, {"-w", std::to_string(c.width)});
        EXPECT_EQ(r.out, crlf(t.expected)) << "width " << c.width << ", seed " << c.seed;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
    }
}

TEST(PlainText, LongWordsMarksAndUtf8FillAsWordByWord)
{
    // Words longer and shorter than the stretches the fast path looks at in
    // one go, sentence marks of every kind, and bytes above 127 in words.
    const struct {
        int words;
        int width;
        std::uint32_t seed;
    } cases[] = {{9000, 72, 5}, {9000, 33, 6}, {4000, 17, 7}, {3000, 150, 8}};
    for (const auto& c : cases) {
        const Text t = paragraph(c.words, c.width, c.seed, true);
        RunResult r = format_tex(t.input, {"-w", std::to_string(c.width)});
        EXPECT_EQ(r.out, crlf(t.expected)) << "width " << c.width << ", seed " << c.seed;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
    }
}

TEST(PlainText, RunsStopAtOtherTokens)
{
    // Words next to commands, groups, a tie, a comment and a blank line: the
    // run of text ends at each and the tokens there keep their treatment.
    const Text cases[] = {
        {"one two \\emph{three} four\n", "one two \\emph{three} four\n"},
        {"one two ~three\nfour\n", "one two ~three four\n"},
        {"one two % note\nthree four\n", "one two % note\nthree four\n"},
        {"one two\n\nthree four\n", "one two\n\nthree four\n"},
        {"one two\n  three\n", "one two three\n"},
        {"a<b c d\n", "a<b c d\n"},
    };
    for (const Text& c : cases) {
        RunResult r = format_tex(c.input);
        EXPECT_EQ(r.out, crlf(c.expected)) << c.input;
        EXPECT_EQ(r.err, "") << c.input;
        EXPECT_EQ(r.status, 0) << c.input;
    }
}

TEST(PlainText, BracketsAtTheWidth)
{
    // A brace that would pass the width after a blank goes to the next line;
    // one that reaches the width exactly stays, and the word after it, with
    // no blank between, stays glued to it. In math, a brace after a text
    // command opens a text group, whose blanks are text.
    RunResult r = format_tex("aaaaaaaaaaaaaaaaaaa {b} c\n"
                             "aaaaaaaaaaaaaaaaaa {b} c\n\n"
                             "$x_{ij} \\text{a b} y$ [z] (w)\n",
                             {"-w", "20"});
    EXPECT_EQ(r.out, crlf("aaaaaaaaaaaaaaaaaaa\n{b} c\n"
                          "aaaaaaaaaaaaaaaaaa {b}\nc\n\n"
                          "$ x_{ij} \\text{a b}\ny $ [z] (w)\n"));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST(PlainText, ControlWordsThatBeginLongerRulesStayText)
{
    // Control words that begin the names of commands with rules of their own
    // (\begin, \end, \item, \let, \verb*), or go on into digits, are plain
    // control words of the text in the middle of a line, and stay as written.
    const std::string line = "a \\be b \\begi c \\en d \\ite e \\items f \\lets g \\endx h \\verbose i "
                             "\\foo12bar j \\@x k \\a l \\ab m \\abc n \\obeyline o \\pagebreaks p\n";
    RunResult r = format_tex(line + line, {"-w", "400"});
    EXPECT_EQ(r.out, crlf(line.substr(0, line.size() - 1) + " " + line));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST(PlainText, LineNumbersCountLineEndsInsideRuns)
{
    // The open brace is reported with the line it stands on, after many line
    // ends that lie inside runs of plain text.
    std::string input;
    for (int i = 0; i < 500; ++i)
        input += "some words on a line\n";
    input += "text {open\n\nmore\n";
    RunResult r = format_tex(input);
    EXPECT_NE(r.err.find("line 501"), std::string::npos) << r.err;
}

} // namespace
