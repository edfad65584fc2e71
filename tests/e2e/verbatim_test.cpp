// Text copied unchanged end to end: \verb texts, verbatim environments,
// Texinfo verbatim blocks, and tabular environments with and without -t.
#include "e2e/harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Input that must come out exactly as it went in (with CR LF line ends).
struct Unchanged {
    // Names the case in SCOPED_TRACE, so that a failing loop pass can be told apart from the
    // others.
    const char* label;
    // Serves as both the input and the expected output, so each case states its text once.
    std::string text;
};

} // namespace

// Blanks inside the delimiters stay as written, such as the two blanks of "a  b". The starred form
// and \path with '+' as its delimiter keep the same rule, and the lone '{' inside the \path text
// comes out unchanged.
TEST(Verb, WrittenAsOneUnit)
{
    expect_clean(format_tex("x \\verb|a  b| y\n"), "x \\verb|a  b| y\n");
    expect_clean(format_tex("x \\verb*|a  b| y\n"), "x \\verb*|a  b| y\n");
    expect_clean(format_tex("\\path+a{b+ z\n"), "\\path+a{b+ z\n");
}

// The 66 'A's make the line long enough to break before the \verb text. Where a blank stands
// before \verb, the break takes that blank's place.
TEST(Verb, MovesToTheNextLineOnlyAfterABlank)
{
    const std::string before(66, 'A');
    expect_clean(format_tex(before + " \\verb|a b|\n"), before + "\n\\verb|a b|\n");
    // Breaking here would add a space where the author wrote none.
    expect_clean(format_tex(before + "\\verb|a b|\n"), before + "\\verb|a b|\n");
}

// An 80-character \verb text is longer than the line, yet it stays where it starts with no empty
// line before it. Inside center it keeps the four-blank indent.
TEST(Verb, NeverMakesAnEmptyLine)
{
    const std::string text = "\\verb|" + std::string(80, 'v') + "|";
    expect_clean(format_tex(text + "\n"), text + "\n");
    expect_clean(format_tex("\\begin{center}\n" + text + "\n\\end{center}\n"),
                 "\\begin{center}\n    " + text + "\n\\end{center}\n");
}

// \verb followed by a blank, and \verb at the very end of the input, are written back as they
// stand; the second gets a final line feed.
TEST(Verb, CommandWithoutDelimitedText)
{
    expect_clean(format_tex("\\verb x\n"), "\\verb x\n");
    expect_clean(format_tex("\\verb"), "\\verb\n");
}

TEST(Verb, TextEndsAtItsLineAndTheLineEndStays)
{
    // TeX ends a verb text at its line; joining the lines would change what it reads.
    expect_clean(format_tex("\\verb|a\nb| c\n"), "\\verb|a\nb| c\n");
    // An unclosed verb text followed by an empty line keeps that empty line and the text after it.
    expect_clean(format_tex("\\verb|a\n\nb\n"), "\\verb|a\n\nb\n");
}

// \Lit text that spans lines keeps its line end and the two leading blanks of its second line.
TEST(Verb, LitKeepsItsNewlines)
{
    expect_clean(format_tex("\\Lit|a\n  b| c\n"), "\\Lit|a\n  b| c\n");
}

// "||" inside the text does not end it; the text runs to the single '|' before " c". A line end
// inside the text stays too.
TEST(Verb, VerbatimCommandAllowsADoubledDelimiter)
{
    expect_clean(format_tex("\\verbatim|a||b| c\n"), "\\verbatim|a||b| c\n");
    expect_clean(format_tex("\\verbatim|a\nb| c\n"), "\\verbatim|a\nb| c\n");
}

// Each length, the three close together as much as the two larger ones, must come out whole on its
// own line, after the break that replaces the blank following "a".
TEST(Verb, LongTextArrivesWhole)
{
    for (std::size_t length : {2039u, 2040u, 2041u, 3000u, 5000u}) {
        SCOPED_TRACE(length);
        std::string text = "\\verb|" + std::string(length, 'x') + "|";
        expect_clean(format_tex("a " + text + "\n"), "a\n" + text + "\n");
    }
}

// A verb text with no closing delimiter runs to the end of the input and is written with a line
// end added.
TEST(Verb, TextRunningToTheEndOfInput)
{
    expect_clean(format_tex("\\verb|abc"), "\\verb|abc\n");
}

// Trailing blanks and tabs on the body lines stay byte for byte, and the lines around the block
// are unchanged.
TEST(Verbatim, BodyIsCopiedByteForByte)
{
    // The blanks before the end string belong to the body's last line.
    expect_clean(format_tex("text\n\\begin{verbatim}\n  a  \t \n\tb\n    \\end{verbatim}\nmore\n"),
                 "text\n\\begin{verbatim}\n  a  \t \n\tb\n    \\end{verbatim}\nmore\n");
}

// Inside center, x and z get four blanks of indent, while the opener, the body and the closer stay
// at column zero.
TEST(Verbatim, OpenerAndCloserStartAtColumnZeroInsideAnEnvironment)
{
    expect_clean(format_tex("\\begin{center}\nx\n\\begin{verbatim}\n y\n\\end{verbatim}\nz\n\\end{center}\n"),
                 "\\begin{center}\n    x\n\\begin{verbatim}\n y\n\\end{verbatim}\n    z\n\\end{center}\n");
}

// The star form closes only at \end{verbatim*}, and the double blank in its body stays.
TEST(Verbatim, StarForm)
{
    expect_clean(format_tex("\\begin{verbatim*}\n a  b\n\\end{verbatim*}\n"),
                 "\\begin{verbatim*}\n a  b\n\\end{verbatim*}\n");
}

// Text after the opener on its own line stays as written and the block still opens. In the bracket
// case, the lone brace of "{ body" is copied as body text.
TEST(Verbatim, OpenerFollowedByBlanksOrAnArgumentStillOpensTheBlock)
{
    const Unchanged cases[] = {
        {"blank", "\\begin{verbatim} keep  this\nbody  \n\\end{verbatim}\n"},
        {"tab", "\\begin{verbatim}\t\nbody\n\\end{verbatim}\n"},
        {"bracket", "\\begin{verbatim}[x]  a\n{ body\n\\end{verbatim}\n"},
        {"brace", "\\begin{verbatim}{x}\nbody\n\\end{verbatim}\n"},
        {"star", "\\begin{verbatim*} \n  body\n\\end{verbatim*}\n"},
    };
    for (const Unchanged& c : cases) {
        SCOPED_TRACE(c.label);
        expect_clean(format_tex(c.text), c.text);
    }
    // The blank between \begin and its brace goes, as for every opener.
    expect_clean(format_tex("\\begin {verbatim} x\nbody\n\\end{verbatim}\n"),
                 "\\begin{verbatim} x\nbody\n\\end{verbatim}\n");
}

// "\end {verbatim}" is not taken as the closer, so the block runs to the end of the file. The run
// reports it unclosed and exits with status 1.
TEST(Verbatim, CloserWithABlankBeforeItsBraceDoesNotClose)
{
    RunResult r = format_tex("\\begin{verbatim}\nx\n\\end {verbatim}\ny\n");
    EXPECT_EQ(r.out, crlf("\\begin{verbatim}\nx\n\\end {verbatim}\ny\n"));
    EXPECT_EQ(r.err, "a.tex:5:positive environment level at end of file\n"
                     "\tUnclosed open environment at line 1 {verbatim}\n");
    EXPECT_EQ(r.status, 1);
}

TEST(Verbatim, StrayCloserStopsTheRunAfterTheFinalChecks)
{
    RunResult r = format_tex("{a\n\\end{verbatim}\nb\n");
    EXPECT_EQ(r.out, crlf("{a\n"));
    EXPECT_EQ(r.err, "a.tex:2:end_verbatim() function called in error\n"
                     "a.tex:2:positive brace level at end of file\n"
                     "\tUnclosed open brace at line 1\n");
    EXPECT_EQ(r.status, 1);
}

// A closer that forms the last bytes, with no line feed, closes the block in both LaTeX and
// Texinfo and gets a line feed.
TEST(Verbatim, CloserAtTheVeryEndOfTheInput)
{
    expect_clean(format_tex("\\begin{verbatim}\nx\n\\end{verbatim}"), "\\begin{verbatim}\nx\n\\end{verbatim}\n");
    expect_clean(format_texi("@example\nx\n@end example"), "@example\nx\n@end example\n");
}

// After the closer, a line end, an empty line or text on the same line stays as written. Only the
// blanks and tabs before a line end are dropped.
TEST(Verbatim, LineStructureAfterTheCloserIsKept)
{
    const std::string block = "\\begin{verbatim}\nx\n\\end{verbatim}";
    expect_clean(format_tex(block + "\nafter words\n"), block + "\nafter words\n");
    expect_clean(format_tex(block + "  \t\nafter\n"), block + "\nafter\n");
    expect_clean(format_tex(block + "\n\nafter\n"), block + "\n\nafter\n");
    expect_clean(format_tex(block + " tail\n"), block + " tail\n");
    expect_clean(format_tex(block + "tail\n"), block + "tail\n");
}

// Text after the closer gets the enclosing quote's four-blank indent again.
TEST(Verbatim, TextAfterTheCloserInsideAnEnvironmentIsIndented)
{
    expect_clean(format_tex("\\begin{quote}\n\\begin{verbatim}\nx\n\\end{verbatim}\ny\n\\end{quote}\n"),
                 "\\begin{quote}\n\\begin{verbatim}\nx\n\\end{verbatim}\n    y\n\\end{quote}\n");
}

// Leading and trailing blanks and tabs of body lines stay in each of these Texinfo blocks.
TEST(Verbatim, TexinfoBlocksKeepTheirLines)
{
    const Unchanged cases[] = {
        {"example", "Text.\n@example\n  int x;   \n\tgo();\n@end example\nafter\n"},
        {"smallexample", "@smallexample\n  a   b\n@end smallexample\n"},
        {"display", "@display\nline one\n   line two\n@end display\n"},
        {"lisp", "@lisp\n(a  b)\n@end lisp\n"},
    };
    for (const Unchanged& c : cases) {
        SCOPED_TRACE(c.label);
        expect_clean(format_texi(c.text), c.text);
    }
}

// The first row joins the opener's line, so "\begin{tabular}{ll} a   " is 24 characters and '&'
// falls at column 24. In the second row, "    ccc " puts it at column 8.
TEST(Tabular, AmpersandsArePaddedToMultiplesOfEight)
{
    expect_clean(format_tex("\\begin{tabular}{ll}\na & b \\\\\nccc & d \\\\\n\\end{tabular}\n"),
                 "\\begin{tabular}{ll} a   & b \\\\\n    ccc & d \\\\\n\\end{tabular}\n");
    // Outside a tabular environment '&' is an ordinary token.
    expect_clean(format_tex("x & y\n"), "x & y\n");
}

// The doubled blanks around '&' stay, and "y & z" after the block keeps its single blanks.
TEST(Tabular, CopiedUnchangedUnderT)
{
    // A copied tabular leaves no padding behind for the text after it.
    expect_clean(format_tex("x\n\\begin{tabular}{ll}\na  &   b \\\\\n\\end{tabular}\ny & z\n", {"-t"}),
                 "x\n\\begin{tabular}{ll}\na  &   b \\\\\n\\end{tabular}\ny & z\n");
}

TEST(Tabular, StyleFileCanMakeAnEnvironmentTabular)
{
    RunResult r = run_quillfold({"-n", "-s", "t.sty", "a.tex"},
                                {{"t.sty", "tabular : array \\tabx\n"},
                                 {"a.tex", "\\begin{array}{cc}\na & b\n\\end{array}\n\\tabx z\n"}});
    EXPECT_EQ(r.out, crlf("\\begin{array}{cc} a     & b\n\\end{array}\n\\tabx z\n"));
    EXPECT_EQ(r.err, "a.tex:4:unrecognized tabular environment\n");
    EXPECT_EQ(r.status, 1);
}

// tabular* with its width argument is copied too, keeping the two blanks after '&'.
TEST(Tabular, StarFormCopiedUnderT)
{
    expect_clean(format_tex("\\begin{tabular*}{\\textwidth}{ll}\na &  b\n\\end{tabular*}\n", {"-t"}),
                 "\\begin{tabular*}{\\textwidth}{ll}\na &  b\n\\end{tabular*}\n");
}

TEST(Verbatim, ShortCommandWaitsForABareEnd)
{
    // A style file can make any command a verbatim opener; one too short to
    // hold a name after "\begin" is closed by "\end" alone.
    RunResult r = run_quillfold({"-n", "-s", "v.sty", "a.tex"},
                                {{"v.sty", "verbatim : \\bx\n"}, {"a.tex", "\\bx\n  a  b\n\\end x\nafter\n"}});
    // The body keeps its blanks, "after" joins the closer's line, and the closer is reported with
    // an empty end name.
    EXPECT_EQ(r.out, crlf("\\bx\n  a  b\n\\end x after\n"));
    EXPECT_EQ(r.err, "a.tex:3:begin/end environment name mismatch\n"
                     "\tbegin {bx} at line 1: end {} at line 3\n");
    EXPECT_EQ(r.status, 1);
}
