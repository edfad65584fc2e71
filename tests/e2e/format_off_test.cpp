// Format-off regions end to end: the lines between "% quillfold: off" and
// "% quillfold: on" (or the end of the input) come out byte for byte, the
// text around them is formatted as usual, and the nesting counters follow
// the region without moving anything in it.
#include "e2e/harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(FormatOff, RegionIsCopiedByteForByte)
{
    // Past the width, with runs of blanks, tabs, trailing blanks, a line
    // ending in '{', blank lines, and a macro that reads the rest of its line.
    std::string long_line;
    for (int i = 0; i < 20; ++i)
        long_line += "word  ";
    const std::string region = "\\Begin document  keeps   its   line   \n" + long_line + "\n" +
                               "   {indented\ttab}   \n"
                               "\\x{\n"
                               "}\n"
                               "\n"
                               "\n"
                               "\\End\n";
    expect_clean(format_tex("Text  before   the region\n"
                            "is  refilled.\n"
                            "% quillfold: off\n" +
                            region +
                            "% quillfold: on\n"
                            "\n"
                            "Text  after   it\n"
                            "is refilled.\n"),
                 "Text before the region is refilled.\n"
                 "% quillfold: off\n" +
                     region +
                     "% quillfold: on\n"
                     "\n"
                     "Text after it is refilled.\n");
}

TEST(FormatOff, CarriageReturnLineEndsBecomeCrLfAndNothingElseChanges)
{
    expect_clean(format_tex("a\r\n% quillfold: off\r\n  b   c  \r\n% quillfold: on\r\nd   e\r\n"),
                 "a\n% quillfold: off\n  b   c  \n% quillfold: on\nd e\n");
}

TEST(FormatOff, RegionRunsToTheEndOfTheInput)
{
    // The last line keeps its trailing blanks and still gets its line end.
    expect_clean(format_tex("x   y\n% quillfold: off\n  a   b  \n\n\nc  d   "),
                 "x y\n% quillfold: off\n  a   b  \n\n\nc  d   \n");
    expect_clean(format_tex("x\n% quillfold: off\n"), "x\n% quillfold: off\n");
    expect_clean(format_tex("x\n% quillfold: off"), "x\n% quillfold: off\n");
}

TEST(FormatOff, EnvironmentsCountAcrossTheRegion)
{
    // A list opened inside and closed after: no report, and the text after
    // the region is indented inside the list.
    expect_clean(format_tex("% quillfold: off\n"
                            "\\begin{itemize}\n"
                            "\\item  raw   item\n"
                            "% quillfold: on\n"
                            "\\item cooked\n"
                            "\\end{itemize}\n"
                            "After.\n"),
                 "% quillfold: off\n"
                 "\\begin{itemize}\n"
                 "\\item  raw   item\n"
                 "% quillfold: on\n"
                 "    \\item\n"
                 "        cooked\n"
                 "\\end{itemize}\n"
                 "After.\n");
    // Inside an environment the off line is indented like any comment line;
    // the region is not.
    expect_clean(format_tex("\\begin{center}\n"
                            "% quillfold: off\n"
                            "  a   b\n"
                            "% quillfold: on\n"
                            "c\n"
                            "\\end{center}\n"),
                 "\\begin{center}\n"
                 "    % quillfold: off\n"
                 "  a   b\n"
                 "% quillfold: on\n"
                 "    c\n"
                 "\\end{center}\n");
    // Opened before the region and closed inside it: the text after is back at 0.
    expect_clean(format_tex("\\begin{center}\n"
                            "a\n"
                            "% quillfold: off\n"
                            "\\end{center}\n"
                            "% quillfold: on\n"
                            "b\n"),
                 "\\begin{center}\n"
                 "    a\n"
                 "    % quillfold: off\n"
                 "\\end{center}\n"
                 "% quillfold: on\n"
                 "b\n");
}

TEST(FormatOff, UnbalancedBraceInsideIsReportedAtTheEnd)
{
    // The escaped brace and the brace in the comment do not count.
    RunResult r = format_tex("a\n"
                             "% quillfold: off\n"
                             "\\x{ \\{ % }\n"
                             "% quillfold: on\n"
                             "b\n");
    EXPECT_EQ(r.out, crlf("a\n% quillfold: off\n\\x{ \\{ % }\n% quillfold: on\nb\n"));
    EXPECT_EQ(r.err, "a.tex:6:positive brace level at end of file\n"
                     "\tUnclosed open brace at line 3\n");
    EXPECT_EQ(r.status, 1);
}

TEST(FormatOff, VerbatimBodyInsideCountsNothing)
{
    // The body's brace does not count, and an on line inside the body ends
    // the region but not the body: the body is copied to its end, and
    // formatting goes on after it (the second on line is a plain comment).
    expect_clean(format_tex("% quillfold: off\n"
                            "\\begin{verbatim}\n"
                            "{\n"
                            "% quillfold: on\n"
                            "\\end{verbatim}\n"
                            "a   b\n"
                            "% quillfold: on\n"
                            "c   d\n"),
                 "% quillfold: off\n"
                 "\\begin{verbatim}\n"
                 "{\n"
                 "% quillfold: on\n"
                 "\\end{verbatim}\n"
                 "a b % quillfold: on\n"
                 "c d\n");
}

TEST(FormatOff, TexinfoCommentCommandsSwitch)
{
    expect_clean(format_texi("@node Top\n"
                             "@c quillfold: off\n"
                             "@quotation\n"
                             "  raw   line\n"
                             "@example\n"
                             "  x {  y\n"
                             "@end example\n"
                             "@comment  quillfold: on \n"
                             "cooked   line\n"
                             "@end quotation\n"),
                 "@node Top\n"
                 "@c quillfold: off\n"
                 "@quotation\n"
                 "  raw   line\n"
                 "@example\n"
                 "  x {  y\n"
                 "@end example\n"
                 "@comment  quillfold: on \n"
                 "cooked line\n"
                 "@end quotation\n");
}

TEST(FormatOff, WhatIsASwitchLine)
{
    struct Case {
        const char* label;
        bool texinfo;
        std::string off_line;
        std::string written;   // the off line as the output shows it
    };
    const std::vector<Case> switches = {
        {"no blank after the comment sign", false, "%quillfold: off", "%quillfold: off"},
        {"blanks and tabs around", false, " \t%  \tquillfold: off \t", "%  \tquillfold: off"},
        {"@c", true, "@c quillfold: off", "@c quillfold: off"},
        {"@comment", true, "@comment\tquillfold: off  ", "@comment\tquillfold: off"},
    };
    for (const Case& c : switches) {
        SCOPED_TRACE(c.label);
        const std::string input = "x\n" + c.off_line + "\na   b  \n";
        RunResult r = c.texinfo ? format_texi(input) : format_tex(input);
        expect_clean(r, "x\n" + c.written + "\na   b  \n");
    }

    // Lines that are not switches are comments (or text) as ever, and the
    // line after them is refilled.
    const std::vector<Case> others = {
        {"more words after the switch", false, "% quillfold: off please", "x % quillfold: off please"},
        {"after text on its line", false, "y % quillfold: off", "x y % quillfold: off"},
        {"two comment signs", false, "%% quillfold: off", "x %% quillfold: off"},
        {"two blanks inside", false, "% quillfold:  off", "x % quillfold:  off"},
        {"'%' is no Texinfo comment", true, "% quillfold: off", "x % quillfold: off"},
        {"more words in Texinfo", true, "@c quillfold: off please", "x @c quillfold: off please"},
        {"@c is text in TeX", false, "@c quillfold: off", "x @c quillfold:  off a b"},
    };
    for (const Case& c : others) {
        SCOPED_TRACE(c.label);
        const std::string input = "x\n" + c.off_line + "\na   b  \n";
        RunResult r = c.texinfo ? format_texi(input) : format_tex(input);
        const bool joined = c.written.ends_with(" a b");
        expect_clean(r, c.written + (joined ? "\n" : "\na b\n"));
    }
}
