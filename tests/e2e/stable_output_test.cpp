// Formatting the output again changes nothing: each case is formatted, the
// output is compared with its expected bytes, formatted once more (it must
// come out the same), and checked with --verify (nothing may be reported).
#include "e2e/harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One formatting case: a label for the trace, extra command-line options, the input, and the
// output expected with plain line ends.
struct StableCase {
    const char* name;
    std::vector<std::string> options;
    std::string input;
    std::string expected;   // plain line ends; compared as CR LF
};

// Each case runs three times: once to compare with the expected bytes, once on its own output to
// check that it comes back byte for byte, and once more from the original input with --verify,
// where any text on standard error fails the case.
void expect_stable(const std::vector<StableCase>& cases)
{
    for (const StableCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> options = c.options;
        // -q skips the default style files, so a qfold.ini in the current or system folder cannot
        // change the expected bytes.
        options.push_back("-q");
        RunResult first = format_tex(c.input, options);
        EXPECT_EQ(first.out, crlf(c.expected));
        EXPECT_EQ(first.err, "");
        // The second pass reads the first output, which already has CR LF line ends, with the same
        // options and still without --verify.
        RunResult second = format_tex(first.out, options);
        EXPECT_EQ(second.out, first.out);
        // --verify is added only after the second run, so only the third run verifies; only its
        // standard error is checked.
        options.push_back("--verify");
        EXPECT_EQ(format_tex(c.input, options).err, "");
    }
}

} // namespace

TEST(StableOutput, SentenceEndsAndBlanks)
{
    // 71 letters, a blank and '!' make 73 columns, one past the width of 72, so '!' starts the
    // next line.
    const std::string a71(71, 'a');
    const std::string x60(60, 'x');
    expect_stable({
        {"a line end after a sentence is two blanks", {}, "Hello world.\nThis is it.\n",
         "Hello world.  This is it.\n"},
        {"a sentence mark that does not fit after a blank moves like a token", {}, a71 + " !  b\n",
         a71 + "\n!  b\n"},
        {"a comment fits without its trailing blanks", {}, x60 + " % abcdefghi   \n",
         x60 + " % abcdefghi\n"},
        {"an input that begins with an empty line keeps one", {}, "\nfoo\n", "\nfoo\n"},
    });
}

TEST(StableOutput, TokensStayWhole)
{
    const std::string a63(63, 'a');
    const std::string a65(65, 'a');
    expect_stable({
        {"no break inside a token", {}, a63 + " end\\\\[1ex] more\n", a63 + " end\\\\[1ex]\nmore\n"},
        {"a control space keeps its blank at the width", {}, a65 + " p\\TeX\\ (Japanese)\n",
         a65 + " p\\TeX\\ \n(Japanese)\n"},
        {"a line end inside a token is followed by the token's own text", {},
         "\\begin{itemize}\n\\item[First\n  step] text\n\\end{itemize}\n",
         "\\begin{itemize}\n    \\item[First\n  step]\n        text\n\\end{itemize}\n"},
    });
}

TEST(StableOutput, MathTabularsAndCopiedText)
{
    expect_stable({
        {"a punctuation mark after an inline opener belongs to the formula", {}, "a $!x$ b\n",
         "a $ !x $ b\n"},
        {"'&' after a blank keeps a blank and starts at a multiple of 8", {},
         "\\begin{tabular}{ll}\na & b\\\\\nlonger text & c\\\\\n\\end{tabular}\n",
         "\\begin{tabular}{ll} a   & b\\\\\n    longer text & c\\\\\n\\end{tabular}\n"},
        {"after \\obeylines the lines stay as written", {}, "\\obeylines\nA   line  \n    indented\n",
         "\\obeylines\nA   line\n    indented\n"},
        {"the opener of display math followed by a blank", {}, "\\begin{displaymath} \nx\n\\end{displaymath}\n",
         "\\begin{displaymath}\n    x\n\\end{displaymath}\n"},
    });
}

// Texinfo input goes through format_texi directly, so this case has no --verify run.
TEST(StableOutput, TexinfoCopiedLineKeepsTheBlankLineAfterIt)
{
    RunResult first = format_texi("@printindex cp\n\n@bye\n", {"-q"});
    EXPECT_EQ(first.out, crlf("@printindex cp\n\n@bye\n"));
    EXPECT_EQ(format_texi(first.out, {"-q"}).out, first.out);
}
