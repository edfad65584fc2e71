// Ordinary text end to end: sentence spacing, filling, breaks inside long
// tokens, blank lines, comments, line ends before commands, raw bytes.
#include "e2e/harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Formats a.tex without banner; the output must be clean.
struct Formatted {
    std::string input, output;
};

void expect_clean(const Formatted& c, std::vector<std::string> options = {})
{
    options.insert(options.begin(), "-n");
    options.push_back("a.tex");
    RunResult r = run_quillfold(options, {{"a.tex", c.input}});
    EXPECT_EQ(r.out, crlf(c.output)) << c.input;
    EXPECT_EQ(r.err, "") << c.input;
    EXPECT_EQ(r.status, 0) << c.input;
}

TEST(EmissionRun, SentenceSpacing)
{
    const Formatted cases[] = {
        // Two blanks after . ! ? and :, also where a line end follows them;
        // one after a comma.
        {"He left. She came! Why? Note: this.\nNext, one.\n",
         "He left.  She came!  Why?  Note:  this.  Next, one.\n"},
        {"Hello world.\nThis is it.\n", "Hello world.  This is it.\n"},
        // An initial after a blank or a tie, and a dotted abbreviation, take one.
        {"by A. Smith and J.~R. Jones, e.g. here.\n", "by A. Smith and J.~R. Jones, e.g. here.\n"},
        // A period after a closing brace is its own token: still two blanks.
        {"{end}. Next\n", "{end}.  Next\n"},
        // A capital and a period at the very start of an unindented line: two.
        {"text\n\nA. Smith\n", "text\n\nA.  Smith\n"},
        // Runs of blanks and tabs become one blank.
        {"a  \t b\n", "a b\n"},
    };
    for (const Formatted& c : cases)
        expect_clean(c);
}

// Twenty words of nine characters, spread over input lines with extra blanks.
const std::string twenty_words =
    "abcdefg01 abcdefg02   abcdefg03\nabcdefg04 abcdefg05\tabcdefg06 abcdefg07\n"
    "abcdefg08 abcdefg09 abcdefg10 abcdefg11 abcdefg12 abcdefg13 abcdefg14\n"
    "abcdefg15\nabcdefg16\nabcdefg17 abcdefg18 abcdefg19 abcdefg20\n";

TEST(EmissionRun, FillsLinesAtTheDefaultWidth)
{
    // Seven words make 69 columns; an eighth would pass 72.
    expect_clean({twenty_words,
                  "abcdefg01 abcdefg02 abcdefg03 abcdefg04 abcdefg05 abcdefg06 abcdefg07\n"
                  "abcdefg08 abcdefg09 abcdefg10 abcdefg11 abcdefg12 abcdefg13 abcdefg14\n"
                  "abcdefg15 abcdefg16 abcdefg17 abcdefg18 abcdefg19 abcdefg20\n"});
}

TEST(EmissionRun, FillsLinesAtOtherWidths)
{
    expect_clean({twenty_words,
                  "abcdefg01 abcdefg02 abcdefg03 abcdefg04\n"
                  "abcdefg05 abcdefg06 abcdefg07 abcdefg08\n"
                  "abcdefg09 abcdefg10 abcdefg11 abcdefg12\n"
                  "abcdefg13 abcdefg14 abcdefg15 abcdefg16\n"
                  "abcdefg17 abcdefg18 abcdefg19 abcdefg20\n"},
                 {"-w", "40"});
    // A word that fits exactly ends the line at the width.
    expect_clean({"abcdefg01 abcdefg02 abcdefg03 abcdefg04 abcdefg05\n",
                  "abcdefg01 abcdefg02 abcdefg03\nabcdefg04 abcdefg05\n"},
                 {"-w", "29"});
    // A word longer than the width is never split.
    const std::string long_word(40, 'z');
    expect_clean({"a " + long_word + " b\n", "a\n" + long_word + "\nb\n"}, {"-w", "20"});
}

TEST(EmissionRun, LongTokensRunPastTheWidth)
{
    // A line breaks only ahead of a token: broken inside, its pieces would be
    // tokens of their own on the next pass.
    const std::string p60(60, 'p');
    const std::string list(70, 'r');
    const std::string a20(20, 'a');
    const std::string b45(45, 'b');
    const Formatted cases[] = {
        {p60 + " {x}ab<cdefghijk\n", p60 + " {x}ab<cdefghijk\n"},
        {"\\bibliography{" + list + "}\n", "\\bibliography{" + list + "}\n"},
        {"\\pagebreak[" + a20 + "(" + b45 + ")]\n", "\\pagebreak[" + a20 + "(" + b45 + ")]\n"},
    };
    for (const Formatted& c : cases)
        expect_clean(c);
}

TEST(EmissionRun, EscapedBraceAtTheEndOfAFullLineStaysWhole)
{
    // `\{` brings the line to 73 columns; the blank after it becomes the line
    // end. A printed brace opens no group, so no '%' hides that line end.
    const std::string p68(68, 'p');
    expect_clean({p68 + " ab\\{ next\n", p68 + " ab\\{\nnext\n"});
}

TEST(EmissionRun, BlankLinesBecomeOneEmptyLine)
{
    const Formatted cases[] = {
        {"a\n\n\n  \t\nb\n", "a\n\nb\n"},
        {"a\r\n\r\n\r\nb\r\n", "a\n\nb\n"},
        {"a\nb\n", "a b\n"},
        {"\n\na\n", "\na\n"},    // one empty line, also at the start
    };
    for (const Formatted& c : cases)
        expect_clean(c);
}

TEST(EmissionRun, ParagraphBreakBetweenTwoFiles)
{
    RunResult r = run_quillfold({"-n", "a.tex", "b.tex"}, {{"a.tex", "x\n"}, {"b.tex", "\ny\n"}});
    EXPECT_EQ(r.out, crlf("x\n\ny\n"));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST(EmissionRun, BackslashAtTheEndOfALine)
{
    // A control space, then a comment that hides the line end.
    expect_clean({"word\\\nnext\n", "word\\ %\nnext\n"});
    expect_clean({"word\\\r\nnext\r\n", "word\\ %\nnext\n"});
}

TEST(EmissionRun, CommentsAreCopiedToTheEndOfTheirLine)
{
    const std::string long_comment = "% " + std::string(90, 'c') + " (never broken) {";
    const Formatted cases[] = {
        {"% head\ntext % note\nmore\n", "% head\ntext % note\nmore\n"},
        // The carriage return that the comment token holds is trimmed with the line end.
        {"% head\r\ntext % note\r\nmore\r\n", "% head\ntext % note\nmore\n"},
        // A comment at the start of a line keeps the blanks before it.
        {"  % indented\n\n\nnext\n", "  % indented\n\nnext\n"},
        {"text " + long_comment + "}\nmore\n", "text\n" + long_comment + "}\nmore\n"},
    };
    for (const Formatted& c : cases)
        expect_clean(c);
}

TEST(EmissionRun, ArgumentsKeepTheirBlanks)
{
    const Formatted cases[] = {
        {"text \\pagestyle{my style} more\n", "text\n\\pagestyle{my style}\nmore\n"},
        {"\\pagestyle {my style}\n", "\\pagestyle{my style}\n"},
        {"\\begin{itemize}\n\\item[First step] text\n\\end{itemize}\n",
         "\\begin{itemize}\n    \\item[First step]\n        text\n\\end{itemize}\n"},
        {"\\begin{itemize}\n\\item [a] text\n\\end{itemize}\n",
         "\\begin{itemize}\n    \\item[a]\n        text\n\\end{itemize}\n"},
    };
    for (const Formatted& c : cases)
        expect_clean(c);
}

TEST(EmissionRun, LineEndsBeforeCommandsAddNoSpace)
{
    const Formatted cases[] = {
        {"word\\thanks{x}\n", "word%\n\\thanks{x}\n"},
        {"word \\thanks{x}\n", "word\n\\thanks{x}\n"},
        {"\\foo\\thanks{x}\n", "\\foo\n\\thanks{x}\n"},
        {"see item \\ref{x} here\n", "see item\n\\ref{x} here\n"},
        {"word\\footnote{x}\n", "word%\n\\footnote{x}\n"},
        {"100\\%\\footnote{x}\n", "100\\%%\n\\footnote{x}\n"},
        {"see~\\cite{k}\n", "see~%\n\\cite{k}\n"},   // the tie stays unbreakable
        {"see\\cite{k}\n", "see%\n\\cite{k}\n"},
        {"a \\\\ b\n", "a \\\\\nb\n"},
    };
    for (const Formatted& c : cases)
        expect_clean(c);
}

TEST(EmissionRun, ObeylinesCopiesTheRestAsItIs)
{
    expect_clean({"\\obeylines\na  b\n  c\n", "\\obeylines\na  b\n  c\n"});
}

TEST(EmissionRun, NulBytesPassThrough)
{
    const std::string text("a\0b c % y\0z\n", 12);
    expect_clean({text, text});
}

TEST(EmissionRun, TexinfoKeepsBracesWithTheirCommand)
{
    const std::string p70(70, 'p');
    expect_clean({p70 + "@code{x}\n", p70 + "@code{x}\n"}, {"-@"});
}

TEST(EmissionRun, OutputFailureStillReportsOpenLevels)
{
    // Single line ends only: no paragraph ends, so the only level report is the last one.
    std::string text = "{\n";
    for (int i = 0; i < 20000; ++i)
        text += "word" + std::to_string(i) + "\n";
    RunSpec request;
    request.args = {"-n", "a.tex"};
    request.files = {{"a.tex", text}};
    request.stdout_path = "/dev/full";
    RunResult r = run_quillfold(request);
    EXPECT_EQ(r.status, 1);
    std::size_t failure = r.err.find(":output failure: perhaps disk full?\n");
    ASSERT_NE(failure, std::string::npos);
    EXPECT_EQ(failure, r.err.rfind(":output failure: perhaps disk full?\n"));
    // The final checks still run after the failure.
    EXPECT_NE(r.err.find(":positive brace level at end of file\n"
                         "\tUnclosed open brace at line 1\n",
                         failure),
              std::string::npos);
}

} // namespace
