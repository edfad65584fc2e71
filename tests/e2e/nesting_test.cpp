// Nesting reports end to end: what is open at a blank line or at the end of
// the input, surplus closers, nested math, and where each report is made.
#include "e2e/harness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs without -q, so the reports reach r.err, and any report makes the status 1.
RunResult format_file(const std::string& input)
{
    return run_quillfold({"-n", "a.tex"}, {{"a.tex", input}});
}

// n lines holding one open brace each.
std::string open_braces(int n)
{
    // Line k of the result holds the k-th brace, so each brace's line number equals its position.
    std::string text;
    for (int i = 0; i < n; ++i)
        text += "{\n";
    return text;
}

TEST(NestingRun, BalancedInputReportsNothing)
{
    // Braces, brackets and parentheses opened in comments are balanced too, so they add no
    // reports.
    RunResult r = format_file("a {b [c (d) e] f} $x$\n\n% {[(\n% )]}\ng\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST(NestingRun, UnclosedBracesAtTheEndOfTheInput)
{
    RunResult r = format_file("a {b\nc {d\n");
    // With no blank line between them, the two input lines are joined into one output line.
    EXPECT_EQ(r.out, crlf("a {b c {d\n"));
    EXPECT_EQ(r.err, "a.tex:3:positive brace level at end of file\n"
                     "\tUnclosed open braces at lines 1 2\n");
    EXPECT_EQ(r.status, 1);
}

TEST(NestingRun, SevenOpenBracesTakeTwoRows)
{
    RunResult r = format_file(open_braces(7));
    // The line ends in an open brace, which hides its line end.
    EXPECT_EQ(r.out, crlf("{ { { { { { {%\n"));
    // Line numbers are listed five to a row. Each later row starts with two tabs and a blank.
    EXPECT_EQ(r.err, "a.tex:8:positive brace level at end of file\n"
                     "\tUnclosed open braces at lines 1 2 3 4 5\n"
                     "\t\t 6 7\n");
    EXPECT_EQ(r.status, 1);
}

TEST(NestingRun, ThirtyOpenBracesListTwentyFour)
{
    RunResult r = format_file(open_braces(30));
    EXPECT_EQ(r.err, "a.tex:31:positive brace level at end of file\n"
                     "\tUnclosed open braces at lines 1 2 3 4 5\n"
                     "\t\t 6 7 8 9 10\n"
                     "\t\t 11 12 13 14 15\n"
                     "\t\t 16 17 18 19 20\n"
                     "\t\t 21 22 23 24\n");
    EXPECT_EQ(r.status, 1);
}

TEST(NestingRun, SurplusCloserIsReportedAfterItIsWritten)
{
    RunResult r = format_file("a}\nb] c)\n");
    EXPECT_EQ(r.out, crlf("a} b] c)\n"));
    // Each surplus closer is reported once, in input order, and its level goes back to zero, so
    // later closers are counted from zero.
    EXPECT_EQ(r.err, "a.tex:1:negative brace level at this line: reset to zero\n"
                     "a.tex:2:negative bracket level at this line: reset to zero\n"
                     "a.tex:2:negative parenthesis level at this line: reset to zero\n");
    EXPECT_EQ(r.status, 1);
}

TEST(NestingRun, OpenLevelsAreReportedAgainAtEachBlankLine)
{
    RunResult r = format_file("(a\n\nb (c\n\nd\n");
    EXPECT_EQ(r.out, crlf("(a\n\nb (c\n\nd\n"));
    EXPECT_EQ(r.err, "a.tex:3:positive parenthesis level at end of paragraph\n"
                     "\tUnclosed open parenthesis at line 1\n"
                     "a.tex:5:positive parenthesis level at end of paragraph\n"
                     "\tUnclosed open parentheses at lines 1 3\n"
                     "a.tex:6:positive parenthesis level at end of file\n"
                     "\tUnclosed open parentheses at lines 1 3\n");
    EXPECT_EQ(r.status, 1);
}

TEST(NestingRun, ParagraphEndChecksMathFirst)
{
    // TeX ends inline math at a paragraph break (it inserts the missing $),
    // so the count starts again there: the $ of line 3 opens math anew.
    RunResult r = format_file("$a [b\n\nc$ d]\n");
    EXPECT_EQ(r.err, "a.tex:3:positive math mode level at paragraph end: reset to zero\n"
                     "\tUnclosed math environment at line 1\n"
                     "a.tex:3:positive bracket level at end of paragraph\n"
                     "\tUnclosed open bracket at line 1\n"
                     "a.tex:4:positive math mode level at end of file\n"
                     "\tUnclosed math environment at line 3\n");
    EXPECT_EQ(r.status, 1);
}

TEST(NestingRun, NestedMath)
{
    RunResult r = format_file("$a \\(b\\) c$\n");
    EXPECT_EQ(r.out, crlf("$ a \\( b \\) c $\n"));
    EXPECT_EQ(r.err, "a.tex:1:illegal nested math environments\n"
                     "\tUnclosed math environments at lines 1 1\n");
    EXPECT_EQ(r.status, 1);
}

TEST(NestingRun, MathCloserWithoutOpener)
{
    // A closer with no open math gives a single report and no end-of-file report, since the level
    // was reset to zero.
    RunResult r = format_file("a \\) b\n");
    EXPECT_EQ(r.err, "a.tex:1:negative math mode level at this line: reset to zero\n");
    EXPECT_EQ(r.status, 1);
}

TEST(NestingRun, CommentsCountTheirBrackets)
{
    RunResult r = format_file("% {\n% \\{ @{ \\(\n% [\nx\n");
    EXPECT_EQ(r.err, "a.tex:5:positive brace level at end of file\n"
                     "\tUnclosed open brace at line 1\n"
                     "a.tex:5:positive bracket level at end of file\n"
                     "\tUnclosed open bracket at line 3\n");
    EXPECT_EQ(r.status, 1);
}

TEST(NestingRun, EndOfFileOrder)
{
    // The levels were opened as parenthesis, bracket, brace, math, yet they are reported as math,
    // brace, bracket, parenthesis.
    RunResult r = format_file("( [ { $x\n");
    EXPECT_EQ(r.err, "a.tex:2:positive math mode level at end of file\n"
                     "\tUnclosed math environment at line 1\n"
                     "a.tex:2:positive brace level at end of file\n"
                     "\tUnclosed open brace at line 1\n"
                     "a.tex:2:positive bracket level at end of file\n"
                     "\tUnclosed open bracket at line 1\n"
                     "a.tex:2:positive parenthesis level at end of file\n"
                     "\tUnclosed open parenthesis at line 1\n");
}

TEST(NestingRun, LevelsCarryOverToTheNextFile)
{
    // The brace opened in a.tex is closed in b.tex without any report, and both files are joined
    // into one output line.
    RunResult r = run_quillfold({"-n", "a.tex", "b.tex"}, {{"a.tex", "x {\n"}, {"b.tex", "y }\n"}});
    EXPECT_EQ(r.out, crlf("x { y }\n"));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST(NestingRun, EnvironmentNamesAreCompared)
{
    RunResult r = format_file("\\begin{itemize}\n\\item x\n\\end{enumerate}\n\\end{center}\n");
    EXPECT_EQ(r.err, "a.tex:3:begin/end environment name mismatch\n"
                     "\tbegin {itemize} at line 1: end {enumerate} at line 3\n"
                     "a.tex:4:begin/end environment name mismatch\n"
                     "\tbegin {} at line 0: end {center} at line 4\n"
                     "a.tex:4:negative environment level at this line: reset to zero\n");
    EXPECT_EQ(r.status, 1);
}

TEST(NestingRun, LongItemLabelKeepsItsListOpen)
{
    // The label breaks inside the item token; the list's own name and line
    // must survive the continuation line.
    const std::string label = "A rather long label that runs on and on past the width of one line";
    // The label is longer than one output line, and the run must still end with no report and
    // status 0.
    RunResult r = format_file("\\begin{description}\n\\item[" + label + "] text\n\\end{description}\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

} // namespace
