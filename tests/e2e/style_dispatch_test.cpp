// Dispatch end to end: argument patterns of style words, unknown commands in
// and out of Texinfo mode, collapsed Texinfo tokens, and the Texinfo blocks
// that the built-in vocabulary makes verbatim.
#include "e2e/harness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Formats one input file a.tex under the given qfold.ini.
RunResult format_with(const std::string& styles, const std::string& input)
{
    return run_quillfold({"-n", "a.tex"}, {{"qfold.ini", styles}, {"a.tex", input}});
}

TEST(StyleDispatchRun, PatternCopiesArgumentsUnchangedAfterTheCommand)
{
    struct Case {
        std::string input, output;
    };
    const Case cases[] = {
        {"\\section* [short] {Long title}\n", "\\section*[short]{Long title}\n"},
        {"Intro text.\n\\section{Plain}\n", "Intro text.\n\\section{Plain}\n"},
        // Absent star and bracket group: the blank before the brace group goes.
        {"\\section {Plain}\n", "\\section{Plain}\n"},
        // Copied text is not scanned, so its parenthesis opens no level.
        {"\\section{x ( y}\n", "\\section{x ( y}\n"},
        // Nested braces are counted; the copy ends at the matching one.
        {"\\section{a {b} c} d\n", "\\section{a {b} c} d\n"},
        // No line break inside a copied argument, however long.
        {"\\section*{A title that is much too long for one output line of seventy-two columns}\n",
         "\\section*{A title that is much too long for one output line of seventy-two columns}\n"},
    };
    for (const Case& c : cases) {
        RunResult r = format_with("chapter : \\section*[]{}\n", c.input);
        EXPECT_EQ(r.out, crlf(c.output)) << c.input;
        EXPECT_EQ(r.err, "") << c.input;
        EXPECT_EQ(r.status, 0) << c.input;
    }
}

TEST(StyleDispatchRun, WhiteSpaceBeforeAnAbsentArgumentStaysOneBlank)
{
    struct Case {
        std::string styles, input, output;
    };
    const Case cases[] = {
        {"default : \\foo{}\n", "a \\foo {x} b\n", "a \\foo{x} b\n"},
        {"default : \\foo{}\n", "a \\foo x\n", "a \\foo x\n"},
        {"default : \\foo{}\n", "a \\foo\tx\n", "a \\foo x\n"},
        {"default : \\foo{}\n", "a \\foo\nx\n", "a \\foo x\n"},
        {"default : \\foo{}\n", "a \\foo{x}\n", "a \\foo{x}\n"},
        {"default : \\foo[]{}\n", "\\foo [o] x\n", "\\foo[o] x\n"},
        {"default : \\foo[]{}\n", "\\foo [o]{m} x\n", "\\foo[o]{m} x\n"},
        {"default : \\foo()\n", "\\foo (a (b) c) d\n", "\\foo(a (b) c) d\n"},
        {"default : \\foo*\n", "\\foo *x\n", "\\foo*x\n"},
        {"default : \\foo*\n", "\\foo x*\n", "\\foo x*\n"},
        // A control-word element is written after one blank.
        {"default : \\let\\\n", "\\let\\a=\\b\n", "\\let \\a=\\b\n"},
        {"default : \\let\\\n", "\\let  \\a=\\b\n", "\\let \\a=\\b\n"},
    };
    for (const Case& c : cases) {
        RunResult r = format_with(c.styles, c.input);
        EXPECT_EQ(r.out, crlf(c.output)) << c.styles << c.input;
        EXPECT_EQ(r.err, "") << c.styles << c.input;
        EXPECT_EQ(r.status, 0) << c.styles << c.input;
    }
}

TEST(StyleDispatchRun, GroupCutShortByTheEndOfInput)
{
    RunResult r = format_with("default : \\foo{}\n", "\\foo{abc");
    EXPECT_EQ(r.out, crlf("\\foo{abc\n"));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST(StyleDispatchRun, BadPatternIsReportedEachTimeAfterTheToken)
{
    RunResult r = format_with("default : \\foo:\n", "a \\foo{x}\n\\foo y\n");
    // The input character read for the bad element goes back to the scanner,
    // and so does the blank before it.
    EXPECT_EQ(r.out, crlf("a \\foo{x} \\foo y\n"));
    EXPECT_EQ(r.err, "a.tex:1:unexpected character `:' in pattern `\\foo:'\n"
                     "a.tex:2:unexpected character `:' in pattern `\\foo:'\n");
    EXPECT_EQ(r.status, 1);
}

TEST(StyleDispatchRun, BadPatternAfterGoodElements)
{
    // The elements before the bad one are applied; for a group without its
    // partner the character in the partner's place is named.
    RunResult r = format_with("default : \\foo*{x\n", "\\foo*{y}\n");
    EXPECT_EQ(r.out, crlf("\\foo*{y}\n"));
    EXPECT_EQ(r.err, "a.tex:1:unexpected character `x' in pattern `\\foo*{x'\n");
    EXPECT_EQ(r.status, 1);
}

TEST(StyleDispatchRun, UnknownCommands)
{
    struct Case {
        std::vector<std::string> args;
        std::string input, err;
        int status;
    };
    const Case cases[] = {
        {{"-n", "-@", "a.texi"}, "@foo bar\n", "a.texi:1:unrecognized TeXinfo command @foo\n", 1},
        {{"-n", "-@", "a.texi"}, "@code{x} bar\n", "", 0},
        {{"-n", "-@", "a.texi"}, "\\foo bar\n", "", 0},
        {{"-n", "a.texi"}, "@foo bar\n", "", 0},
        {{"-n", "a.texi"}, "\\foo bar\n", "", 0},
    };
    for (const Case& c : cases) {
        RunResult r = run_quillfold(c.args, {{"a.texi", c.input}});
        EXPECT_EQ(r.out, crlf(c.input)) << c.input;
        EXPECT_EQ(r.err, c.err) << c.input;
        EXPECT_EQ(r.status, c.status) << c.input;
    }
}

TEST(StyleDispatchRun, EndLineWithManyBlanksClosesTheTexinfoList)
{
    RunResult r = run_quillfold({"-n", "-@", "a.texi"},
                                {{"a.texi", "@itemize @bullet\n@item one\n@end   itemize\n"}});
    EXPECT_NE(r.out.find("@end itemize\r\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("@end   itemize"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST(StyleDispatchRun, TexinfoUnfilledBlocksAreVerbatim)
{
    const std::string body = "@smalldisplay\n  a    b\n   c\n@end smalldisplay\n";
    RunResult r = run_quillfold({"-n", "-@", "a.texi"}, {{"a.texi", body}});
    EXPECT_EQ(r.out, crlf(body));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

} // namespace
