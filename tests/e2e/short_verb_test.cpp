// Short verb texts end to end: a character declared a \verb delimiter
// (\MakeShortVerb, \DefineShortVerb, or a class or package of the category
// short-verb) makes |...| a text that is written whole and unchanged, until
// \DeleteShortVerb or \UndefineShortVerb ends it.
#include "e2e/harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string shipped = std::string(QUILLFOLD_SOURCE_DIR) + "/styles/qfold.ini";

struct Case {
    const char* label;
    std::string input;
    std::string expected;
};

// The declaration on a paragraph of its own, so that the text after it starts a line.
const std::string declared = "\\MakeShortVerb{\\|}\n\n";

} // namespace

TEST(ShortVerb, DeclarationItselfIsUnchanged)
{
    const Case cases[] = {
        {"braced", "\\MakeShortVerb{\\|}\n", "\\MakeShortVerb{\\|}\n"},
        {"starred", "\\MakeShortVerb*{\\|}\n", "\\MakeShortVerb*{\\|}\n"},
        {"unbraced", "\\MakeShortVerb\\|\n", "\\MakeShortVerb\\|\n"},
        {"fancyvrb", "\\DefineShortVerb[frame=single]{\\|}\n", "\\DefineShortVerb[frame=single]{\\|}\n"},
        {"deleted while active", declared + "\\DeleteShortVerb{\\|}\n", declared + "\\DeleteShortVerb{\\|}\n"},
        {"at the end of input", "x \\MakeShortVerb", "x \\MakeShortVerb\n"},
        // What was read ahead goes back: the comment still follows a blank.
        {"a comment after it", "x \\MakeShortVerb %c\n  y\n", "x \\MakeShortVerb %c\ny\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        expect_clean(format_tex(c.input), c.expected);
    }
}

TEST(ShortVerb, TextIsWrittenWholeNearTheWidth)
{
    const std::string a60(60, 'A');
    const std::string a62(62, 'A');
    const std::string a64(64, 'A');
    const Case cases[] = {
        // 60 + 1 + 12 > 72: the text moves to the next line, its blanks kept.
        {"after a blank", declared + a60 + " |\\foo{x}  y| after\n",
         declared + a60 + "\n|\\foo{x}  y| after\n"},
        // Glued to the word before it, it stays and runs past the width; its
        // blanks at and past column 72 break nothing, the blank after it does.
        {"glued", declared + a64 + "|a  b  c  d| e\n", declared + a64 + "|a  b  c  d|\ne\n"},
        {"inside an environment",
         declared + "\\begin{center}\n" + a62 + " |a  b|\n\\end{center}\n",
         declared + "\\begin{center}\n    " + a62 + "\n    |a  b|\n\\end{center}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        expect_clean(format_tex(c.input), c.expected);
    }
}

TEST(ShortVerb, TextIsNeitherRefilledNorScanned)
{
    const Case cases[] = {
        {"math signs", "x |$y$| z\n", "x |$y$| z\n"},
        {"blanks", "x |a  b| z\n", "x |a  b| z\n"},
        {"a brace and a comment sign", "x |{| and |%| z\n", "x |{| and |%| z\n"},
        {"glued to words", "word|\\bar[1]{z}  q|word.\n", "word|\\bar[1]{z}  q|word.\n"},
        {"\\verb still works", "\\verb+|  |+ |a  b|\n", "\\verb+|  |+ |a  b|\n"},
        {"\\| is a control symbol", "a\\|b |c  d|\n", "a\\|b |c  d|\n"},
        {"carriage returns", "x |a  b|\r\ny\r\n", "x |a  b| y\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        expect_clean(format_tex(declared + c.input), declared + c.expected);
    }
}

// Without a closing delimiter on its line, the text runs to the line end,
// which then joins the lines as usual.
TEST(ShortVerb, UnclosedTextEndsAtTheLineEnd)
{
    // The line end stays: joined to the next line it would change what TeX reads.
    expect_clean(format_tex(declared + "a |x  y\nb  c\n"), declared + "a |x  y\nb c\n");
    expect_clean(format_tex(declared + "a |x  y\n\nb\n"), declared + "a |x  y\n\nb\n");
    expect_clean(format_tex(declared + "a |x  y"), declared + "a |x  y\n");
}

TEST(ShortVerb, DeleteShortVerbEndsIt)
{
    const Case cases[] = {
        {"\\DeleteShortVerb", "\\DeleteShortVerb{\\|}\n\n|a  b|\n", "\\DeleteShortVerb{\\|}\n\n|a b|\n"},
        {"\\UndefineShortVerb", "\\UndefineShortVerb\\|\n\n|a  b|\n", "\\UndefineShortVerb\\|\n\n|a b|\n"},
        {"another character", "\\DeleteShortVerb{\\+}\n\n|a  b|\n", "\\DeleteShortVerb{\\+}\n\n|a  b|\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        expect_clean(format_tex(declared + c.input), declared + c.expected);
    }
}

TEST(ShortVerb, OtherDelimiters)
{
    const Case cases[] = {
        {"plus", "\\MakeShortVerb{\\+}\n\na+b  c+d |x  y|\n", "\\MakeShortVerb{\\+}\n\na+b  c+d |x y|\n"},
        // A sentence mark with blanks after it is a token of its own; the
        // blank after the closing mark is a blank after '!', as always.
        {"exclamation mark", "\\MakeShortVerb{\\!}\n\nx !   a! y\n", "\\MakeShortVerb{\\!}\n\nx !   a!  y\n"},
        {"period in a number", "\\MakeShortVerb{\\.}\n\n1.5  x.\n", "\\MakeShortVerb{\\.}\n\n1.5  x.\n"},
        // A letter or a brace cannot delimit: nothing changes.
        {"letter", "\\MakeShortVerb{\\a}\n\nxay  a\n", "\\MakeShortVerb{\\a}\n\nxay a\n"},
        {"two at once", "\\MakeShortVerb{\\+}\\MakeShortVerb{\\|}\n\n+a  |+ |b  +|\n",
         "\\MakeShortVerb{\\+}\\MakeShortVerb{\\|}\n\n+a  |+ |b  +|\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        expect_clean(format_tex(c.input), c.expected);
    }
}

TEST(ShortVerb, ClassesAndPackagesOfTheStyleFile)
{
    const Case cases[] = {
        {"class", "\\documentclass{ltxdoc}\n|a  b|\n", "\\documentclass{ltxdoc} |a  b|\n"},
        {"class with options", "\\documentclass[a4paper,\n  11pt]{amsldoc}\n|a  b|\n",
         "\\documentclass[a4paper, 11pt]{amsldoc} |a  b|\n"},
        {"package in a list", "\\usepackage[T1]{fontenc,shortvrb}\n|a  b|\n",
         "\\usepackage[T1]{fontenc,shortvrb} |a  b|\n"},
        {"blanks, line ends and comments in the list", "\\usepackage{fontenc, % fonts\n  doc }\n|a  b|\n",
         "\\usepackage{fontenc, % fonts\ndoc } |a  b|\n"},
        {"\\RequirePackage", "\\RequirePackage{shortvrb}\n|a  b|\n", "\\RequirePackage{shortvrb} |a  b|\n"},
        {"\\LoadClass", "\\LoadClass{ltxguide}\n|a  b|\n", "\\LoadClass{ltxguide} |a  b|\n"},
        {"other packages", "\\usepackage{fontenc,docs}\n|a  b|\n", "\\usepackage{fontenc,docs} |a b|\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        expect_clean(format_tex(c.input, {"-s", shipped}), c.expected);
    }
    // Without the style file no class or package is known to declare one.
    expect_clean(format_tex("\\documentclass{ltxdoc}\n|a  b|\n"), "\\documentclass{ltxdoc} |a b|\n");
}

// The names of the category short-verb are data: a user's style file adds a class.
TEST(ShortVerb, StyleFileAddsAClass)
{
    RunResult r = run_quillfold({"-n", "-s", "my.ini", "a.tex"},
                                {{"my.ini", "short-verb : myclass\n"},
                                 {"a.tex", "\\documentclass{myclass}\n|a  b|\n"}});
    expect_clean(r, "\\documentclass{myclass} |a  b|\n");
}

// Entries of the category short-verb never act as commands or environments.
TEST(ShortVerb, NamesAreNoCommandsOrEnvironments)
{
    expect_clean(format_tex("\\begin{doc}\ntext\n\\end{doc}\n", {"-s", shipped}),
                 "\\begin{doc}\n    text\n\\end{doc}\n");
    RunResult r = run_quillfold({"-n", "-s", "my.ini", "a.tex"},
                                {{"my.ini", "short-verb : \\section\n"},
                                 {"a.tex", "text \\section{A} more\n"}});
    expect_clean(r, "text \\section{A} more\n");
}

TEST(ShortVerb, NotInCommentsVerbatimOrTexinfo)
{
    expect_clean(format_tex(declared + "% |a\nx  y\n"), declared + "% |a\nx y\n");
    expect_clean(format_tex(declared + "\\begin{verbatim}\n|a\n\\end{verbatim}\nx  y\n"),
                 declared + "\\begin{verbatim}\n|a\n\\end{verbatim}\nx y\n");
    RunResult r = run_quillfold({"-n", "-@", "a.texi"}, {{"a.texi", declared + "|a  b|\n"}});
    expect_clean(r, declared + "|a b|\n");
}

// The argument of a declaration is read ahead and given back; where it
// straddles the end of what the scanner has read so far, nothing is lost.
TEST(ShortVerb, DeclarationAcrossTheEndOfTheScannersBuffer)
{
    std::string filler;
    for (int i = 0; i < 815; ++i)
        filler += "%abcdefgh\n";
    for (int shift = 0; shift < 40; ++shift) {
        SCOPED_TRACE("shift " + std::to_string(shift));
        std::string padding = "%" + std::string(static_cast<std::size_t>(shift), 'p') + "\n";
        expect_clean(format_tex(filler + padding + "\\usepackage[T1]{fontenc,\n  shortvrb}\n\n|a  b|\n",
                                {"-s", shipped}),
                     filler + padding + "\\usepackage[T1]{fontenc, shortvrb}\n\n|a  b|\n");
    }
}
