// Math delimiters end to end: inline and display layout, -d, the -m
// conversions, nesting reports, and Texinfo mode.
#include "e2e/harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One row of the conversion table: the command-line options, the input, and the expected output
// with plain line ends.
struct LayoutCase {
    std::vector<std::string> options;
    std::string input;
    std::string expected;
};

} // namespace

TEST(Math, InlineDelimitersGetExactlyOneBlankInside)
{
    // Four different spacings inside the dollars all lead to the same output with exactly one
    // blank on each side.
    for (const char* input : {"a $x$ b\n", "a $x $ b\n", "a $ x$ b\n", "a $  x  $ b\n"}) {
        SCOPED_TRACE(input);
        expect_clean(format_tex(input), "a $ x $ b\n");
    }
    expect_clean(format_tex("a \\(x\\) b\n"), "a \\( x \\) b\n");
}

TEST(Math, DisplayMathStandsOnLinesOfItsOwn)
{
    // Each display delimiter gets a line of its own, and the body is indented by four blanks.
    expect_clean(format_tex("a\n$$ x $$\nb\n"), "a\n$$\n    x\n$$\nb\n");
    expect_clean(format_tex("a \\[ x \\] b\n"), "a\n\\[\n    x\n\\]\nb\n");
    expect_clean(format_tex("a\n\\begin{displaymath}\nx\n\\end{displaymath}\nb\n"),
                 "a\n\\begin{displaymath}\n    x\n\\end{displaymath}\nb\n");
}

TEST(Math, DisplayMathInsideAnEnvironmentIsOneLevelDeeper)
{
    // Inside center the delimiters are indented by four blanks and the body by eight, one more
    // level than at the top.
    expect_clean(format_tex("\\begin{center}\n\\[ x \\]\n\\end{center}\n"),
                 "\\begin{center}\n    \\[\n        x\n    \\]\n\\end{center}\n");
}

TEST(Math, GluedPunctuationStaysWithTheCloser)
{
    // A comma or full stop glued to a closer stays on the closer's line. After a display closer,
    // the next word starts a new line.
    expect_clean(format_tex("a $x$, b\n"), "a $ x $, b\n");
    expect_clean(format_tex("\\[ x \\]. Next\n"), "\\[\n    x\n\\].\nNext\n");
}

TEST(Math, ConversionsAndLayouts)
{
    // Each power of two from 1 to 32 picks one conversion. 18 = 2 + 16 applies the -m 2 rule
    // (inline to \( \)) and the -m 16 rule (display to \[ \]) together. With -d, inline math is
    // also laid out like display math.
    const LayoutCase cases[] = {
        {{"-m", "1"}, "a \\(x\\) b\n", "a $ x $ b\n"},
        {{"-m", "2"}, "a $x$ b\n", "a \\( x \\) b\n"},
        {{"-m", "4"}, "a $x$ b\n", "a \\begin{math} x \\end{math} b\n"},
        {{"-m", "8"}, "\\[ x \\]\n", "$$\n    x\n$$\n"},
        {{"-m", "16"}, "$$ x $$\n", "\\[\n    x\n\\]\n"},
        {{"-m", "32"}, "$$ x $$\n", "\\begin{displaymath}\n    x\n\\end{displaymath}\n"},
        {{"-m", "18"}, "a $x$ and $$ y $$\n", "a \\( x \\) and\n\\[\n    y\n\\]\n"},
        {{"-d"}, "a \\(x\\) b\n", "a\n\\(\n    x\n\\)\nb\n"},
        {{"-d"}, "a $x$ b\n", "a\n$\n    x\n$\nb\n"},
        {{"-d", "-m", "1"}, "a \\(x\\) b\n", "a\n$\n    x\n$\nb\n"},
        {{"-d", "-m", "2"}, "a $x$ b\n", "a\n\\(\n    x\n\\)\nb\n"},
        // A glued mark follows the string that replaces its delimiter.
        {{"-m", "2"}, "a $x$, b\n", "a \\( x \\), b\n"},
        {{"-m", "8"}, "\\[ x \\]. Next\n", "$$\n    x\n$$.\nNext\n"},
        {{"-m", "16"}, "$$ x $$; y\n", "\\[\n    x\n\\];\ny\n"},
    };
    for (const LayoutCase& c : cases) {
        // The label is the options joined by blanks, followed by the input, so a failing row can
        // be told from the others.
        std::string label;
        for (const std::string& option : c.options)
            label += option + " ";
        SCOPED_TRACE(label + c.input);
        expect_clean(format_tex(c.input, c.options), c.expected);
    }
}

TEST(Math, DollarsAfterInlineMathCloseAndOpen)
{
    // In inline math TeX reads "$$" as a closer and an opener: $a$, $b$, then
    // a last $ that opens math left open at the end.
    RunResult r = format_tex("$a$$b$$\n");
    // The dollars are written unchanged. The reports still make the status 1.
    EXPECT_EQ(r.out, crlf("$ a $$ b $$\n"));
    EXPECT_EQ(r.err, "a.tex:2:positive math mode level at end of file\n"
                     "\tUnclosed math environment at line 1\n");
    EXPECT_EQ(r.status, 1);
}

TEST(Math, NestedMathIsReported)
{
    RunResult r = format_tex("$a \\( b \\) c$\n");
    EXPECT_EQ(r.out, crlf("$ a \\( b \\) c $\n"));
    EXPECT_EQ(r.err, "a.tex:1:illegal nested math environments\n"
                     "\tUnclosed math environments at lines 1 1\n");
    EXPECT_EQ(r.status, 1);
}

TEST(Math, DollarClosesParenMathAndTheParenCloserHasNoOpener)
{
    RunResult r = format_tex("\\( a $ b \\)\n");
    EXPECT_EQ(r.out, crlf("\\( a $ b \\)\n"));
    // The $ closes the math that \( opened, so \) finds the level already at zero; the text itself
    // is written unchanged.
    EXPECT_EQ(r.err, "a.tex:1:negative math mode level at this line: reset to zero\n");
    EXPECT_EQ(r.status, 1);
}

TEST(Math, MathOpenerFollowedByABlankOpensMath)
{
    // The blank makes the scanner take the opener as a plain environment; it
    // still opens math, so that its \end closes it.
    expect_clean(format_tex("\\begin{displaymath} \nx\n\\end{displaymath}\n"),
                 "\\begin{displaymath}\n    x\n\\end{displaymath}\n");
    // The math environment inside a line stays inline, with its blanks as written.
    expect_clean(format_tex("a \\begin{math} x \\end{math} b\n"), "a \\begin{math} x \\end{math} b\n");
}

TEST(Math, BracketOpenerClosedByDollars)
{
    RunResult r = format_tex("\\[ x $$\n");
    // A \[ closed by $$ is reported as a name mismatch, but $$ is still laid out as a closer on a
    // line of its own.
    EXPECT_EQ(r.out, crlf("\\[\n    x\n$$\n"));
    EXPECT_EQ(r.err, "a.tex:1:begin/end environment name mismatch\n"
                     "\tbegin {\\[} at line 1: end {$$} at line 1\n");
    EXPECT_EQ(r.status, 1);
}

TEST(Math, TexinfoWritesDollarsAsText)
{
    // Under -@ the dollars are plain text: no blanks are added inside them and no math layout is
    // made.
    RunResult r = run_quillfold({"-n", "-@", "a.texi"}, {{"a.texi", "a $x$ and $$y$$ b\n"}});
    EXPECT_EQ(r.out, crlf("a $x$ and $$y$$ b\n"));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST(Math, TexinfoIgnoresConversionOptions)
{
    // The Texinfo reset undoes -m and -d whichever side of -@ they stand.
    RunResult r = run_quillfold({"-n", "-m", "18", "-d", "-@", "a.texi"}, {{"a.texi", "a \\(x\\) b\n"}});
    // The output has inline blanks only; per the table above, -d with this input in LaTeX mode
    // would put \( and \) on lines of their own.
    EXPECT_EQ(r.out, crlf("a \\( x \\) b\n"));
    EXPECT_EQ(r.status, 0);
}
