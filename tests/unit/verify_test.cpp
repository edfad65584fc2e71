// The equivalence check: what TeX (or makeinfo) reads from a source text and
// from a formatted text of it, and where the two readings part.
#include "style/style.h"
#include "unit/style_state_fixture.h"
#include "verify/tex_reading.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace {

// Each preset sets one field by designated initializer and leaves every other field at its
// default; plain sets none, and any Case built without options reads with it.
constexpr ReadingOptions plain{};
// With math_by_kind, $x$ and \(y\) read alike and a math environment reads like its dollar form,
// but inline math still differs from display math, as the MathMode cases show.
constexpr ReadingOptions by_kind{.math_by_kind = true};
constexpr ReadingOptions at_letter{.at_is_letter = true};
// With tabular_verbatim, a tabular body is compared as written, so one dropped blank differs at
// "{ll}". Without it the same change reads the same.
constexpr ReadingOptions tabulars{.tabular_verbatim = true};
// In this mode, '@' starts commands and "@c" starts comments, while '%', '\' and '$' are plain
// text, as the TexinfoReading cases check.
constexpr ReadingOptions texinfo{.texinfo = true};

// One comparison: the input, the formatted text, and where the readings part:
// nothing, or the input text that starts at the first differing token.
struct Case {
    // The label streamed after a failed expectation, so that one bad case among many can be found.
    const char* what;
    std::string input;
    std::string output;
    ReadingOptions options;
    // Holds text, not an offset. check() turns it into the offset of its first occurrence in
    // input, so the marker must first appear exactly where the readings part. For example, "}}" in
    // "{\mtt\\}}" is found at 7.
    std::optional<std::string> differs_at;
};

// Builds a case that must read the same. differs_at stays empty, so check() expects
// no_reading_difference.
Case same(const char* what, std::string input, std::string output, ReadingOptions options = plain)
{
    return {what, std::move(input), std::move(output), options, std::nullopt};
}

// Builds a case that must part at the first occurrence of at in input. Callers pick a marker that
// does not appear earlier in the text.
Case differs(const char* what, std::string input, std::string output, std::string at,
             ReadingOptions options = plain)
{
    return {what, std::move(input), std::move(output), options, std::move(at)};
}

// Every test starts from the built-in style tables with the lookup table built from them. Tests
// that add entries call make_hash_table again after add_style_entry, as VerbatimMaterial and
// ShortVerbOfAPackage do.
class Verify : public StyleStateTest {
protected:
    void SetUp() override
    {
        StyleStateTest::SetUp();
        // Loading comes before make_hash_table, so the table is built from the loaded entries.
        load_builtin_styles();
        make_hash_table();
    }

    // Runs the cases in order. A missing marker stops the whole list, because ASSERT_NE returns
    // from this void helper. A wrong offset only records a failure, and the remaining cases still
    // run.
    static void check(const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            // The sentinel for readings that never part. It is the expectation whenever differs_at
            // is empty.
            std::size_t expected = no_reading_difference;
            if (c.differs_at) {
                // Worked example: in "a % note  one\nb" the marker "% note" is first found at 2.
                // That is where the comment token starts, whose inner double blank the output
                // lost.
                expected = c.input.find(*c.differs_at);
                ASSERT_NE(expected, std::string::npos) << c.what << ": marker not in the input";
            }
            // Offsets are byte positions in the input, never in the output, so one expectation
            // holds however the output was laid out.
            EXPECT_EQ(first_reading_difference(c.input, c.output, c.options), expected) << c.what;
        }
    }

    // A compact spelling of a reading, for comparing whole token sequences.
    static std::string spell(std::string_view text, ReadingOptions options = plain)
    {
        std::string s;
        // Each token is spelled from its kind and its text, so two readings compare as plain
        // strings and a failure shows the whole token sequence.
        for (const ReadingToken& t : read_tokens(text, options)) {
            switch (t.kind) {
            case ReadingKind::space: s += "<sp>"; break;
            case ReadingKind::paragraph: s += "<par>"; break;
            case ReadingKind::line_end: s += "<eol>"; break;
            case ReadingKind::comment: s += "<%" + std::string(t.text) + ">"; break;
            case ReadingKind::verbatim: s += "<v:" + std::string(t.text) + ">"; break;
            case ReadingKind::obeyed_line: s += "<l:" + std::string(t.text) + ">"; break;
            case ReadingKind::line_argument: s += "<arg:" + std::string(t.text) + ">"; break;
            case ReadingKind::environment_begin: s += "<begin:" + std::string(t.text) + ">"; break;
            case ReadingKind::environment_end: s += "<end:" + std::string(t.text) + ">"; break;
            case ReadingKind::inline_math_open: s += "<im:" + std::string(t.text) + ">"; break;
            case ReadingKind::inline_math_close: s += "</im:" + std::string(t.text) + ">"; break;
            case ReadingKind::display_math_open: s += "<dm:" + std::string(t.text) + ">"; break;
            case ReadingKind::display_math_close: s += "</dm:" + std::string(t.text) + ">"; break;
            // Control words and control symbols share the bracket form, so spell cannot tell the
            // two kinds apart.
            case ReadingKind::control_word:
            case ReadingKind::control_symbol:
                s += "[" + std::string(t.text) + "]";
                break;
            // Characters are appended bare, so adjacent character tokens run together, as in "odd"
            // within the MathMode spelling.
            case ReadingKind::character: s += t.text; break;
            }
        }
        return s;
    }
};

// Each case is a layout change that looks harmless but alters the reading. For example, a line end
// after "\\" puts a blank before "}", and a line end in place of "~" turns the tie into a blank.
TEST_F(Verify, DifferencesTheFormatterMustNotMake)
{
    check({
        differs("a space after \\\\ before a closing brace", "{\\mtt\\\\}}", "{\\mtt\\\\\r\n}}", "}}"),
        differs("a line end between two environments", "\\end{minipage}\\begin{minipage}",
                "\\end{minipage}\r\n\\begin{minipage}", "\\begin"),
        differs("a blank inside a text box in display math", "\\[ a_{\\text{$i$ odd}} \\]",
                "\\[ a_{\\text{ $i$ odd}} \\]", "$i$"),
        differs("a changed verbatim body", "\\begin{verbatim}\n  a  b\n\\end{verbatim}\n",
                "\\begin{verbatim}\r\n  a b\r\n\\end{verbatim}\r\n", "\n  a  b"),
        differs("a changed comment", "a % note  one\nb", "a % note one\r\nb", "% note"),
        differs("a short verb broken up", "\\MakeShortVerb{\\|}\n|\\foo{x}| y",
                "\\MakeShortVerb{\\|}\r\n|\\foo\r\n{x}| y", "|\\foo"),
        differs("a short verb respaced", "\\MakeShortVerb{\\|}\n|\\foo{x}|",
                "\\MakeShortVerb{\\|}\r\n|\\foo{ x}|", "|\\foo"),
        differs("a line end after a '{' hidden by '%'", "\\def\\x{\n  y}", "\\def\\x{%\r\ny}",
                "\n  y"),
        differs("a tie turned into a line end", "see~\\cite{k}", "see\r\n\\cite{k}", "~"),
        differs("a comment moved off the end of its line", "\\end{x}%\nIf",
                "\\end{x}\r\n%\r\nIf", "If"),
    });
}

// Refilling, re-indenting, CR LF line ends and dropped blanks inside math all read the same. This
// includes the empty text, and white space only against a lone line end.
TEST_F(Verify, LayoutThatReadsTheSame)
{
    check({
        same("a control word, then a line end or blanks", "\\foo\nbar", "\\foo   bar"),
        same("a comment hiding a line end", "word%\n\\thanks{x}", "word\\thanks{x}"),
        same("blanks before an item label", "\\item [a] text", "\\item[a] text"),
        same("blanks inside inline math", "$x + y$ and $a$", "$ x+y $ and $ a $"),
        same("CR LF and LF", "a\nb\n\nc\n", "a\r\nb\r\n\r\nc\r\n"),
        same("a paragraph refilled", "This is a\nlong   paragraph.\n\n\n  Next one.",
             "This is a long paragraph.\r\n\r\nNext one.\r\n"),
        same("a comment re-indented", "x\n  % note\n\ty", "x\r\n    % note\r\ny\r\n"),
        same("a comment moved to a line of its own", "x % c\ny", "x\r\n% c\r\ny\r\n"),
        same("a display set off on lines of its own", "text\\[x\\]more",
             "text\r\n\\[\r\n    x\r\n\\]\r\nmore\r\n"),
        same("a math environment indented", "a\\begin{equation} a = b \\end{equation} b",
             "a\r\n\\begin{equation}\r\n    a=b\r\n\\end{equation}\r\nb\r\n"),
        same("a backslash at a line end", "a\\\n   b", "a\\ %\r\nb"),
        same("an empty comment the layout added", "word\\footnote{x}", "word%\r\n\\footnote{x}"),
        same("a glued mark after a math closer", "$x$.", "$ x $."),
        same("an empty text", "", ""),
        same("white space only", " \n\n \t\n", "\r\n"),
    });
}

TEST_F(Verify, WhiteSpaceAsTeXReadsIt)
{
    // The NUL case is built with an explicit length of 3, because a string literal would end at
    // the NUL. Its marker has length 2 for the same reason.
    check({
        differs("a blank line after a control word is a paragraph break", "\\foo\n\nbar", "\\foo bar",
                "\nbar"),
        differs("a control symbol skips no blanks", "\\%  x", "\\%x", "  x"),
        same("a control space skips the blanks after it", "a\\  \n b", "a\\ b"),
        same("a tab after a backslash is a control space", "a\\\tb", "a\\ b"),
        same("a backslash at the very end is a control space", "a\\", "a\\ \r\n"),
        same("'%' takes the line end and the next line's leading blanks", "a%\n   b", "ab"),
        differs("a blank line after a comment is still a break", "a%\n\nb", "a b", "\nb"),
        same("lines of blanks are blank lines", "a\n  \t\n\nb", "a\r\n\r\nb"),
        same("spaces next to a break", "a  \n\n  b", "a\r\n\r\nb"),
        same("spaces at the start and the end", "  a  ", "a\r\n"),
        same("breaks at the start and the end", "\n\na\n\n", "a\r\n"),
        same("a lone CR, VT or FF is a blank", "a\rb\vc\fd", "a b c d"),
        differs("a space is not nothing", "a b", "ab", " b"),
        differs("a NUL byte is a character", std::string("a\0b", 3), "a b", std::string("\0b", 2)),
        same("bytes 128 to 255 are characters", "caf\xc3\xa9  x", "caf\xc3\xa9 x"),
        differs("a different high byte", "\xe9", "\xe8", "\xe9"),
        differs("a comment's text keeps its inner blanks", "%a  b", "%a b", "%a"),
        same("a comment's trailing blanks", "%a b  \t\r\nx", "%a b\r\nx"),
        differs("an empty comment is no token, a full one is", "a%\nb", "a% x\nb", "b"),
    });
}

// Long stretches that read alike are compared without making their tokens;
// what follows such a stretch must read as if every token had been made.
TEST_F(Verify, AfterStretchesThatReadAlike)
{
    // Each difference sits just after a stretch that reads alike: after words, after math, after a
    // comment, after \verb or a short verb, and after a run in Texinfo mode.
    check({
        differs("a letter late in a run of words", "one two three four", "one two three fxur", "our"),
        differs("a break after a run", "alpha beta\n\ngamma", "alpha beta gamma", "\ngamma"),
        same("line ends and leading blanks inside a run", "a b\n   c d", "a\r\nb c\r\n  d"),
        differs("spaces count again after math", "$a b$ c d", "$ab$ cd", " d"),
        differs("a space before a bracket after a word that ended the run", "\\foo x [y]",
                "\\foo x[y]", " [y]"),
        same("a space after an optional argument is tolerated", "\\foo[a] {b} c", "\\foo[a]{b} c"),
        differs("\\verb is no ordinary control word", "{a \\verb|x  y| b}", "{a \\verb|x y| b}",
                "|x"),
        differs("a short verb is no ordinary character", "\\MakeShortVerb{\\|} a |x  y| b",
                "\\MakeShortVerb{\\|} a |x y| b", "|x  y"),
        differs("a box's text in math reads its spaces", "$\\text{a b}$", "$\\text{ab}$", " b}"),
        differs("after a comment in a run", "a% note\nb c", "a% note\nbc", " c"),
        differs("a format-off region after a run", "a b\n% quillfold: off\nx  y\n% quillfold: on\n",
                "a b\n% quillfold: off\nx y\n% quillfold: on\n", "x  y"),
        differs("a Texinfo run then a command", "one two @code{x} three", "one two @code{x}three",
                " three", texinfo),
    });
}

TEST_F(Verify, MathMode)
{
    // Blanks inside math are dropped, but a blank line still breaks, and blanks count again inside
    // a text box and in the last argument of \parbox.
    check({
        differs("a space after the closer counts", "$x$ y", "$x$y", " y"),
        differs("a blank line inside math still breaks", "$a\n\nb$", "$a b$", "\nb$"),
        same("display math by dollars", "x $$a = b$$ y", "x\r\n$$\r\n    a=b\r\n$$\r\ny\r\n"),
        differs("the kinds of delimiter as written", "$x$ and \\(y\\)", "\\(x\\) and $y$", "$x$"),
        same("the kinds of delimiter under -m", "$x$ and \\(y\\)", "\\(x\\) and $y$", by_kind),
        same("environments as inline delimiters under -m", "\\begin{math}x\\end{math}", "$x$",
             by_kind),
        same("display forms under -m", "$$x$$ \\begin{displaymath}y\\end{displaymath}",
             "\\[ x \\]\r\n\\[ y \\]", by_kind),
        differs("inline is not display under -m", "$x$", "\\[x\\]", "$x$", by_kind),
        differs("blanks count in a text box", "$a \\text{ b } c$", "$a\\text{b}c$", " b }"),
        differs("blanks count in the last argument of \\parbox", "$\\parbox{3 cm}{a b}$",
                "$\\parbox{3cm}{ab}$", " b}"),
        same("blanks in the width of \\parbox are math", "$\\parbox{3 cm}{a b}$",
             "$\\parbox{3cm}{a b}$"),
        same("math nested in a text box drops its blanks again", "\\[\\mbox{if $a = b$ }\\]",
             "\\[ \\mbox{if $ a=b $ } \\]"),
        same("after the box argument math goes on", "$\\text{a b} x + y$", "$\\text{a b}x+y$"),
        same("the usual math environments", "\\begin{align*} a &= b \\\\ c &= d \\end{align*}",
             "\\begin{align*}\r\na&=b\\\\c&=d\r\n\\end{align*}\r\n"),
        differs("\\) outside math is no math", "`\\)=5", "` \\)=5", "\\)"),
    });
    // The blanks around the display and the one before "\text" give no token. The blank inside the
    // box, after the nested inline math, reads as <sp>.
    EXPECT_EQ(spell("\\[ a_{\\text{$i$ odd}} \\]"),
              "<dm:\\[>a_{[\\text]{<im:$>i</im:$><sp>odd}}</dm:\\]>");
}

TEST_F(Verify, VerbatimMaterial)
{
    // Registers "Verbatim" under the verbatim category, so the later case with \begin{Verbatim}
    // compares its body as written.
    add_style_entry("verbatim", "Verbatim");
    // Rebuilt so that the entry just added is found by the reading.
    make_hash_table();
    check({
        differs("a verb text", "\\verb|a  b| c", "\\verb|a b| c", "|a  b|"),
        same("a verb text with its blanks", "\\verb|a  b|   c", "\\verb|a  b| c"),
        differs("a starred verb text", "\\verb*|a  b|", "\\verb*|a b|", "*|a  b|"),
        differs("a verb text runs to the line end at most", "\\verb|a  b\nc|", "\\verb|a b c|",
                "|a  b"),
        differs("a table verb command", "\\path+a  b+", "\\path+a b+", "+a  b+"),
        same("a verbatim body with CR LF", "\\begin{verbatim}  x  \n  y\n\\end{verbatim}",
             "\\begin{verbatim}  x  \r\n  y\r\n\\end{verbatim}\r\n"),
        differs("trailing blanks in a verbatim body count", "\\begin{verbatim}\nx  \n\\end{verbatim}",
                "\\begin{verbatim}\r\nx\r\n\\end{verbatim}", "\nx  "),
        differs("a starred verbatim body", "\\begin{verbatim*}\na  b\n\\end{verbatim*}",
                "\\begin{verbatim*}\na b\n\\end{verbatim*}", "\na  b"),
        same("the rest of the \\begin line is in the body", "\\begin{verbatim} [x]\nb\n\\end{verbatim}",
             "\\begin{verbatim} [x]\r\nb\r\n\\end{verbatim}"),
        differs("a verbatim environment of the style tables", "\\begin{Verbatim}\na  b\n\\end{Verbatim}",
                "\\begin{Verbatim}\r\na b\r\n\\end{Verbatim}", "\na  b"),
        same("a verbatim body that never ends", "\\begin{verbatim}\na  b", "\\begin{verbatim}\r\na  b\r\n"),
        differs("tabular copied whole under -t", "\\begin{tabular}{ll}\na  & b\n\\end{tabular}",
                "\\begin{tabular}{ll}\r\na & b\r\n\\end{tabular}", "{ll}", tabulars),
        same("tabular read as text without -t", "\\begin{tabular}{ll}\na  & b\n\\end{tabular}",
             "\\begin{tabular}{ll}\r\na & b\r\n\\end{tabular}"),
        same("after \\obeylines, trailing blanks only", "\\obeylines\na  b   \nc",
             "\\obeylines\r\na  b\r\nc\r\n"),
        differs("after \\obeylines, inner blanks count", "x\\obeyspaces\na  b\nc",
                "x\\obeyspaces\r\na b\r\nc", "a  b"),
        differs("after \\obeywhitespace, line ends count", "\\obeywhitespace\na\nb",
                "\\obeywhitespace\r\na b", "a\nb"),
    });
}

TEST_F(Verify, ShortVerbs)
{
    // A short verb exists only after one of its defining commands and ends at its undefining
    // command. Its text stops at the line end, and a '|' inside a comment starts none.
    check({
        same("no short verb by default", "|a  b|", "|a b|"),
        differs("\\MakeShortVerb*{\\|}", "\\MakeShortVerb*{\\|}|a  b|", "\\MakeShortVerb*{\\|}|a b|",
                "|a  b|"),
        differs("\\MakeShortVerb\\+", "\\MakeShortVerb\\+ +a  b+", "\\MakeShortVerb\\+ +a b+",
                "+a  b+"),
        differs("\\DefineShortVerb with options", "\\DefineShortVerb[x]{\\!}!a  b!",
                "\\DefineShortVerb[x]{\\!}!a b!", "!a  b!"),
        same("\\DeleteShortVerb ends it", "\\MakeShortVerb{\\|}\\DeleteShortVerb{\\|}|a  b|",
             "\\MakeShortVerb{\\|}\\DeleteShortVerb{\\|}|a b|"),
        same("\\UndefineShortVerb ends it", "\\DefineShortVerb{\\|}\\UndefineShortVerb{\\|}|a  b|",
             "\\DefineShortVerb{\\|}\\UndefineShortVerb{\\|}|a b|"),
        differs("a short verb runs to its line end at most", "\\MakeShortVerb{\\|}|a  b\nc",
                "\\MakeShortVerb{\\|}|a b c", "|a  b"),
        same("no short verb in a comment", "\\MakeShortVerb{\\|}%|x\n  y", "\\MakeShortVerb{\\|}%|x\r\ny"),
    });
}

TEST_F(Verify, ShortVerbOfAPackage)
{
    // Skips rather than fails when the loaded tables lack this category, because add_style_entry
    // below needs it.
    if (find_category("short-verb") == nullptr)
        GTEST_SKIP() << "the style tables have no short-verb category yet";
    // Ties the category to ltxdoc, so the class or package cases below make '|' a short verb.
    add_style_entry("short-verb", "ltxdoc");
    make_hash_table();
    check({
        differs("a class that makes '|' a short verb", "\\documentclass[a4paper]{ltxdoc}\n|a  b|",
                "\\documentclass[a4paper]{ltxdoc}\r\n|a b|", "|a  b|"),
        differs("one of several packages", "\\usepackage{x, ltxdoc}|a  b|",
                "\\usepackage{x, ltxdoc}|a b|", "|a  b|"),
        same("another package", "\\usepackage{x}|a  b|", "\\usepackage{x}|a b|"),
    });
}

TEST_F(Verify, FormatOffRegions)
{
    // Only a "quillfold: off" comment alone on its line opens a region. The region is compared as
    // written until a matching "on" line or the end of the text. The off comment itself still
    // reads as a comment, so dropping its blank differs.
    check({
        same("an off region kept", "% quillfold: off\na   b\n  %  quillfold: on  \nc  d",
             "% quillfold: off\r\na   b\r\n  %  quillfold: on  \r\nc d\r\n"),
        differs("an off region changed", "x\n  % quillfold: off\na   b\n% quillfold: on\n",
                "x\r\n% quillfold: off\r\na b\r\n% quillfold: on\r\n", "a   b"),
        differs("the region runs to the end without an on line", "% quillfold: off\na  b\n\nc  d",
                "% quillfold: off\r\na  b\r\n\r\nc d\r\n", "a  b"),
        same("not off after text on its line", "x % quillfold: off\na   b", "x % quillfold: off\r\na b"),
        differs("the off comment itself is a comment", "% quillfold: off\nx", "%quillfold: off\r\nx",
                "% quillfold"),
    });
}

TEST_F(Verify, ArgumentRunTolerance)
{
    // Blanks and line ends are tolerated around a star, before optional arguments and before an
    // environment's argument or option. They are not tolerated between two braced arguments,
    // before other text, after a control symbol or inside an optional argument.
    check({
        same("star and arguments", "\\section* [short] {Long}", "\\section*[short]{Long}"),
        same("a line end before the star", "\\section\n*{A}", "\\section*{A}"),
        same("a comment between arguments", "\\section* %c\n[s]{L}", "\\section*%c\r\n[s]{L}"),
        same("\\begin with blanks", "\\begin {document}", "\\begin{document}"),
        same("an environment's argument on the next line", "\\begin{letter}{Joe}",
             "\\begin{letter}\r\n{Joe}"),
        same("an environment's option on the next line", "\\begin{figure}[h]", "\\begin{figure}\r\n[h]"),
        differs("not between braced arguments", "\\foo{a}{b}", "\\foo{a} {b}", "{b}"),
        differs("not after the second argument of \\begin", "\\begin{x}{a}{b}", "\\begin{x}{a} {b}",
                "{b}"),
        differs("not before other text", "\\section* x", "\\section*x", " x"),
        differs("not after a control symbol", "\\\\[2pt]", "\\\\ [2pt]", "[2pt]"),
        differs("a space inside an optional argument counts", "\\item[a b]", "\\item[ab]", " b]"),
        same("an optional argument holding a brace group", "\\item[{]}] {x}", "\\item[{]}]{x}"),
    });
}

TEST_F(Verify, AtSignAsLetter)
{
    // Without the option, "\a@b" ends at '@', so the blank before x is a real space and the added
    // "%" line end differs there. \makeatletter and \catcode`\@=11 turn that on, and \makeatother
    // turns it back off.
    check({
        differs("'@' is other by default", "\\a@b x", "\\a@b%\r\nx", " x"),
        same("'@' is a letter under the option", "\\a@b x", "\\a@b%\r\nx", at_letter),
        same("after \\makeatletter", "\\makeatletter\\a@b x", "\\makeatletter\\a@b%\r\nx"),
        differs("after \\makeatother", "\\makeatletter\\makeatother\\a@b x",
                "\\makeatletter\\makeatother\\a@b%\r\nx", " x"),
        same("after \\catcode`\\@=11", "\\catcode`\\@=11 \\a@b x", "\\catcode`\\@ =11\r\n\\a@b%\r\nx"),
    });
}

TEST_F(Verify, TexinfoReading)
{
    // A line command's argument folds its blanks, but a line end after it is not a blank. Example
    // bodies and comments are compared as written.
    check({
        same("a line argument with its blanks folded", "@section  Title   here  \ntext",
             "@section Title here\r\ntext\r\n", texinfo),
        differs("a line end is not a blank after a line command", "@center a\nb", "@center a b",
                " a\nb", texinfo),
        same("a refilled paragraph", "Some @code{x}\ntext  here.\n\n\nMore", "Some @code{x} text here.\r\n\r\nMore",
             texinfo),
        differs("an example body", "@example\n  a  b\n@end example\n",
                "@example\r\n  a b\r\n@end example\r\n", "\n  a  b", texinfo),
        same("an example body with CR LF", "@example\n  a  b\n@end example\n",
             "@example\r\n  a  b\r\n@end example\r\n", texinfo),
        differs("a comment", "@c a  b\nx", "@c a b\r\nx", "@c", texinfo),
        same("a comment re-indented", "x\n  @comment note\ny", "x\r\n@comment note\r\ny", texinfo),
        same("'%', '\\' and '$' are text", "100% sure\n$x$ \\foo", "100%\r\nsure $x$\r\n\\foo", texinfo),
        differs("'%' hides nothing", "a%\nb", "a%b", "\nb", texinfo),
        same("@ and a line end are @ and a blank", "a@\nb", "a@ b", texinfo),
        differs("command symbols", "@{", "@}", "@{", texinfo),
        same("a format-off region", "@c quillfold: off\na   b\n@comment quillfold: on\nc  d",
             "@c quillfold: off\r\na   b\r\n@comment quillfold: on\r\nc d", texinfo),
        differs("a changed format-off region", "@c quillfold: off\na   b\n", "@c quillfold: off\r\na b\r\n",
                "a   b", texinfo),
        same("an item line", "@itemize @bullet\n@item  First  one\n@end itemize",
             "@itemize @bullet\r\n@item First one\r\n@end itemize\r\n", texinfo),
    });
    // The line argument keeps its leading blank and inner double blank, " A  b". The "@c" comment
    // reads as its text " z", and the blank line before it reads as <par>.
    EXPECT_EQ(spell("@section A  b\nx @code{y}\n\n@c z\n", texinfo),
              "[@section]<arg: A  b><eol>x<sp>[@code]{y}<par><% z>");
}

TEST_F(Verify, WhereTheReadingsPart)
{
    // The output reads more at the end: the end of the input.
    EXPECT_EQ(first_reading_difference("a", "a b", plain), 1u);
    // The input reads more: where its first extra token starts.
    EXPECT_EQ(first_reading_difference("a  b", "a", plain), 1u);
    // With an empty input, both an extra token in the output and an extra token in the input
    // report offset 0, the only offset there is.
    EXPECT_EQ(first_reading_difference("", "x", plain), 0u);
    // Here the input's extra token "x" starts at 0.
    EXPECT_EQ(first_reading_difference("x", "", plain), 0u);
}

TEST_F(Verify, AnyBytesAreRead)
{
    // Many entries are cut-off constructs: an unclosed verbatim, \verb, short verb, \begin{,
    // \catcode or option list. There are also stray closers, lone CRs, NULs and high bytes, and
    // every prefix of each is read as well.
    const std::vector<std::string> texts = {
        std::string("\0\\\0$\0%\0{", 9),
        "}}}]]]{{{[[[",
        "\\",
        "@",
        "$",
        "$$",
        "\\begin{verbatim}",
        "\\begin{verbatim}\n\\end{verbati",
        "\\verb",
        "\\verb*",
        "\\verb|",
        "\\MakeShortVerb{\\",
        "\\MakeShortVerb{\\|}|",
        "\\begin{",
        "\\begin{math",
        "\\catcode`",
        "\\usepackage[",
        "% quillfold: off",
        "\\[\\text{\\parbox{$\\text{",
        "\\end{equation}\\)\\]$$}",
        "@example",
        "@c quillfold: off\n",
        "@end",
        "\r",
        "\r\r\n\n\r",
        "\xff\xfe\x80\\\xff",
    };
    // Both modes run with tabular_verbatim on, so tabular bodies are read the verbatim way in
    // both.
    for (bool info : {false, true}) {
        ReadingOptions options{.texinfo = info, .tabular_verbatim = true};
        for (const std::string& text : texts) {
            // n runs up to text.size() inclusive, so both the empty prefix and the whole text are
            // read.
            for (std::size_t n = 0; n <= text.size(); ++n) {
                std::string_view prefix(text.data(), n);
                // Any text must read the same as itself, whatever bytes it holds or however it is
                // cut off.
                EXPECT_EQ(first_reading_difference(prefix, prefix, options), no_reading_difference)
                    << text;
                // A prefix and its full text may part no later than the prefix's end n. For
                // "\\verb" against "\\verb|", that means at most 5.
                std::size_t at = first_reading_difference(prefix, text, options);
                EXPECT_TRUE(at == no_reading_difference || at <= n) << text;
            }
        }
    }
}

TEST_F(Verify, LongAndDeepTextsInLinearTime)
{
    std::string input, output;
    // 30000 lines, with a blank line added at i = 0, 50, 100 and so on, which makes 600 breaks.
    // The output differs only in blanks inside math, doubled blanks and CR LF.
    for (int i = 0; i < 30000; ++i) {
        input += "Some words of a paragraph, $x + y$ and \\emph{more}  text % note\n";
        output += "Some words of a paragraph, $ x+y $ and \\emph{more} text % note\r\n";
        if (i % 50 == 0) {
            input += "\n";
            output += "\r\n";
        }
    }
    // One million open braces, then 100000 nested "$\text{" groups. Each switches between math and
    // text, so nesting depth grows with the length of the text.
    std::string deep(1000000, '{');
    for (int i = 0; i < 100000; ++i)
        deep += "$\\text{";
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(first_reading_difference(input, output, plain), no_reading_difference);
    EXPECT_EQ(first_reading_difference(deep, deep, plain), no_reading_difference);
    output += "extra";
    // The output reads more at its end, so the difference is reported at the end of the input, as
    // in WhereTheReadingsPart.
    EXPECT_EQ(first_reading_difference(input, output, plain), input.size());
    auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The bound covers all three comparisons above, timed together from start.
    EXPECT_LT(seconds, 60.0);   // linear: a quadratic reading would take hours
}

} // namespace
