// Line ends that the formatter makes must not add spaces that TeX would read:
// after a command or group where the author wrote no white space, after an
// open brace, and around math delimiters in text.
#include "e2e/harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
    const char* name;
    std::vector<std::string> options;
    std::string input;
    std::string expected;   // plain line ends; compared as CR LF
};

void expect_cases(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args{"-n", "-q"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back("a.tex");
        RunResult r = run_quillfold(args, {{"a.tex", c.input}});
        EXPECT_EQ(r.out, crlf(c.expected));
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
    }
}

} // namespace

TEST(LineEndSpaces, AfterACommandOrGroupWithoutWhiteSpace)
{
    expect_cases({
        {"a control symbol ending a line: TeX would read the line end",
         {}, "\\newcommand{\\bs}{{\\mtt\\\\}}\n", "\\newcommand{\\bs}{{\\mtt\\\\%\n}}\n"},
        {"two boxes side by side stay without a space between them",
         {}, "\\begin{minipage}{1in}a\\end{minipage}\\begin{minipage}{1in}b\\end{minipage}\n",
         "\\begin{minipage}{1in}%\n    a%\n\\end{minipage}%\n\\begin{minipage}{1in}%\n    b%\n"
         "\\end{minipage}\n"},
        {"text glued to the end of a tabular",
         {}, "\\begin{tabular}{c}x\\end{tabular}y\n", "\\begin{tabular}{c}x%\n\\end{tabular}%\ny\n"},
        {"an item label glued to its text",
         {}, "\\begin{itemize}\n\\item[a]text\n\\end{itemize}\n",
         "\\begin{itemize}\n    \\item[a]%\n        text\n\\end{itemize}\n"},
        {"a comment glued to an opener stays on its line",
         {}, "\\begin{quote}%note\nb\n\\end{quote}\n", "\\begin{quote}%note\n    b\n\\end{quote}\n"},
    });
}

TEST(LineEndSpaces, TheAuthorsWhiteSpaceBecomesTheLineEnd)
{
    expect_cases({
        {"blanks taken along by the opener's rule",
         {}, "a \\begin{quote} b \\end{quote} c\n", "a\n\\begin{quote}\n    b\n\\end{quote}\nc\n"},
        {"a line end after the opener", {}, "\\begin{itemize}\n\\item a\n\\end{itemize}\n",
         "\\begin{itemize}\n    \\item\n        a\n\\end{itemize}\n"},
        {"a control word needs no '%': TeX skips the line end after it",
         {}, "x\\\\[2pt]\\relax y\n", "x\\\\[2pt]%\n\\relax y\n"},
    });
}

TEST(LineEndSpaces, OpenBraceAtTheLineEnd)
{
    const std::string x66(66, 'x');
    const std::string x70(70, 'x');
    expect_cases({
        {"a blank after the brace moves the next token: no '%'",
         {}, x66 + " { \\foo}\n", x66 + " {\n\\foo}\n"},
        {"the blank after the brace is where the line wraps: no '%'",
         {}, x70 + " { a}\n", x70 + " {\na}\n"},
    });
}

TEST(LineEndSpaces, MathDelimitersInText)
{
    expect_cases({
        {"no blank outside inline math where the author wrote none",
         {}, "word$x$word\n", "word$ x $word\n"},
        {"math inside text inside display math: inside braces no blank is added",
         {}, "\\[ a_{\\text{$i$ odd}} \\]\n", "\\[\n    a_{\\text{$i$ odd}}\n\\]\n"},
        {"glued math inside text inside display math",
         {}, "\\[ a \\text{b$i$c} \\]\n", "\\[\n    a \\text{b$i$c}\n\\]\n"},
        {"dollars inside braces: the count of dollars may be wrong there",
         {}, "\\foo{x$}\\foo{$y}\n", "\\foo{x$}\\foo{$y}\n"},
        {"display math glued to the text around it",
         {}, "a\\[x\\]b\n", "a%\n\\[\n    x\n\\]%\nb\n"},
        {"inline math laid out as display math, glued to the text around it",
         {"-d"}, "a$x$b\n", "a%\n$\n    x\n$%\nb\n"},
        {"inline math laid out as display math, blanks around it",
         {"-d"}, "a $x$ b\n", "a\n$\n    x\n$\nb\n"},
    });
}

TEST(LineEndSpaces, MathCloserWithoutMathIsText)
{
    // `\)` as a character code: no math is open, so no blank goes before it.
    RunResult r = run_quillfold({"-n", "-q", "a.tex"}, {{"a.tex", "\\sfcode`\\)=0\n"}});
    EXPECT_EQ(r.out, crlf("\\sfcode`\\)=0\n"));
}

TEST(LineEndSpaces, ATokenHoldingLineEndsMakesNoEmptyLine)
{
    // An optional argument over three lines at a narrow width: a break at the
    // blanks that start its last line would leave an empty line, which TeX
    // reads as a paragraph break.
    const std::string input = "x\n\\item[\\hskip\\labelsep\\errorbullet\\enspace\n"
                              "    \\ntt\\frenchspacing\\def\\@tempa{#1}%\n"
                              "    \\expandafter\\strip@prefix\\meaning\\@tempa]\n";
    RunResult r = run_quillfold({"-n", "-q", "-w", "40", "-i", "2", "--verify", "a.tex"}, {{"a.tex", input}});
    EXPECT_EQ(r.out.find("\r\n\r\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "");
}
