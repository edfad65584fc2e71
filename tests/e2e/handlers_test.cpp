// Environments, lists, items, sectional commands, line and braced arguments
// and index entries, end to end.
#include "e2e/harness.h"

#include <gtest/gtest.h>

#include <string>

TEST(Environments, DocumentBodyIsNotIndented)
{
    // The document environment leaves its body at column 0, unlike center below, which indents by
    // four blanks.
    expect_clean(format_tex("\\documentclass{article}\n\\begin{document}\nHello world.\n\\end{document}\n"),
                 "\\documentclass{article}\n\\begin{document}\nHello world.\n\\end{document}\n");
}

TEST(Environments, DocumentOpenerWithBlanksStillKeepsTheLevel)
{
    // Blanks before the brace and after it: both runs go, and the opener is recognised.
    expect_clean(format_tex("\\begin {document} \nText\n\\end{document}\n"),
                 "\\begin{document}\nText\n\\end{document}\n");
}

TEST(Environments, CenterIndentsItsTextOneLevel)
{
    expect_clean(format_tex("before\n\\begin{center}\ncentered text\n\\end{center}\nafter\n"),
                 "before\n\\begin{center}\n    centered text\n\\end{center}\nafter\n");
}

TEST(Environments, OpenerAndCloserInRunningTextGetLinesOfTheirOwn)
{
    // \begin{quote} and \end{quote} each get a line of their own, splitting the running text into
    // three lines, with b indented four blanks inside.
    expect_clean(format_tex("a \\begin{quote} b \\end{quote} c\n"),
                 "a\n\\begin{quote}\n    b\n\\end{quote}\nc\n");
}

TEST(Environments, GroupCommandsPairUp)
{
    // \bgroup with \egroup and \begingroup with \endgroup each indent their content by one level
    // of four blanks.
    expect_clean(format_tex("\\bgroup\nx\n\\egroup\n\\begingroup\ny\n\\endgroup\n"),
                 "\\bgroup\n    x\n\\egroup\n\\begingroup\n    y\n\\endgroup\n");
}

TEST(Environments, PlainTexEnvironmentCommands)
{
    // \align and \endalign are listed under environment and share one name.
    expect_clean(format_tex("\\align\nx\n\\endalign\n"), "\\align\n    x\n\\endalign\n");
}

TEST(Environments, MismatchedCloserIsReportedAndTheLevelStillDrops)
{
    RunResult r = format_tex("\\begin{itemize}\n\\item x\n\\end{enumerate}\nafter\n");
    // The level drops at the mismatched closer, so "after" is back at column 0. The item is still
    // laid out as inside itemize.
    EXPECT_EQ(r.out, crlf("\\begin{itemize}\n    \\item\n        x\n\\end{enumerate}\nafter\n"));
    // The mismatch is reported at the closer's line and names both environments with their lines.
    EXPECT_EQ(r.err, "a.tex:3:begin/end environment name mismatch\n"
                     "\tbegin {itemize} at line 1: end {enumerate} at line 3\n");
    EXPECT_EQ(r.status, 1);
}

TEST(Environments, CloserWithoutOpener)
{
    RunResult r = format_tex("x\n\\end{center}\n");
    EXPECT_EQ(r.out, crlf("x\n\\end{center}\n"));
    EXPECT_EQ(r.err, "a.tex:2:begin/end environment name mismatch\n"
                     "\tbegin {} at line 0: end {center} at line 2\n"
                     "a.tex:2:negative environment level at this line: reset to zero\n");
    EXPECT_EQ(r.status, 1);
}

TEST(Environments, OpenBraceIsReportedAtTheEndOfTheEnvironment)
{
    RunResult r = format_tex("\\begin{center}\n{x\n\\end{center}\n}\n");
    EXPECT_EQ(r.out, crlf("\\begin{center}\n    {x\n\\end{center}\n}\n"));
    EXPECT_EQ(r.err, "a.tex:3:positive brace level at end of environment\n"
                     "\tUnclosed open brace at line 2\n");
    EXPECT_EQ(r.status, 1);
}

TEST(Environments, StyleFileCanMakeAnEnvironmentAList)
{
    // my.sty holds the line "list : steps", which makes steps a list: its item is laid out like an
    // itemize item, with \item at four blanks and the text at eight.
    RunResult r = run_quillfold({"-n", "-s", "my.sty", "a.tex"},
                                {{"my.sty", "list : steps\n"},
                                 {"a.tex", "\\begin{steps}\n\\item one\n\\end{steps}\n"}});
    EXPECT_EQ(r.out, crlf("\\begin{steps}\n    \\item\n        one\n\\end{steps}\n"));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST(Lists, ItemsOneLevelInTextTwoLevelsIn)
{
    // Each \item stands on its own line at four blanks, and its text goes on the next line at
    // eight.
    expect_clean(format_tex("\\begin{itemize}\n\\item First thing.\n\\item Second.\n\\end{itemize}\n"),
                 "\\begin{itemize}\n    \\item\n        First thing.\n    \\item\n        Second.\n"
                 "\\end{itemize}\n");
}

TEST(Lists, NestedLists)
{
    // The inner list adds a further level: its \item sits at 12 blanks and its text at 16.
    expect_clean(format_tex("\\begin{itemize}\n\\item A\n\\begin{enumerate}\n\\item B\n"
                            "\\end{enumerate}\n\\end{itemize}\n"),
                 "\\begin{itemize}\n    \\item\n        A\n        \\begin{enumerate}\n"
                 "            \\item\n                B\n        \\end{enumerate}\n\\end{itemize}\n");
}

TEST(Lists, ItemLabelStaysWithTheItem)
{
    // The blank between \item and its bracketed label is dropped, and the label stays on the \item
    // line while the text moves to the next line.
    expect_clean(format_tex("\\begin{description}\n\\item [First step] text\n\\end{description}\n"),
                 "\\begin{description}\n    \\item[First step]\n        text\n\\end{description}\n");
}

TEST(Lists, ListOpenersWithAnArgumentOrATrailingBlankStillOpenLists)
{
    // These reach the generic environment routine; their closers must match them.
    expect_clean(format_tex("\\begin{enumerate}[(a)]\n\\item x\n\\end{enumerate}\n"),
                 "\\begin{enumerate}[(a)]\n    \\item\n        x\n\\end{enumerate}\n");
    // The blank after \begin{itemize} is dropped, and the list still opens and closes.
    expect_clean(format_tex("\\begin{itemize} \n\\item x\n\\end{itemize}\n"),
                 "\\begin{itemize}\n    \\item\n        x\n\\end{itemize}\n");
    expect_clean(format_tex("\\begin{list}{}{}\n\\item x\n\\end{list}\n"),
                 "\\begin{list}{}{}\n    \\item\n        x\n\\end{list}\n");
}

TEST(Lists, PlainTexListCommands)
{
    expect_clean(format_tex("\\roster\n\\item a\n\\endroster\n"), "\\roster\n    \\item\n        a\n\\endroster\n");
}

TEST(Lists, OpenBracketIsReportedAtTheNextItem)
{
    RunResult r = format_tex("\\begin{itemize}\n\\item a [b\n\\item c\n\\end{itemize}\n");
    EXPECT_EQ(r.err, "a.tex:3:positive bracket level at start of list item\n"
                     "\tUnclosed open bracket at line 2\n"
                     "a.tex:4:positive bracket level at end of list\n"
                     "\tUnclosed open bracket at line 2\n"
                     "a.tex:5:positive bracket level at end of file\n"
                     "\tUnclosed open bracket at line 2\n");
    EXPECT_EQ(r.status, 1);
}

TEST(Sections, SectionInsideAnOpenEnvironmentResetsTheLevels)
{
    RunResult r = format_tex("\\begin{center}\ntext\n\\section{Intro}\nbody\n");
    // The line end after the title is a blank like any other.
    EXPECT_EQ(r.out, crlf("\\begin{center}\n    text\n\\section{Intro} body\n"));
    EXPECT_EQ(r.err, "a.tex:3:positive environment level at start of sectional division: reset to zero\n"
                     "\tUnclosed open environment at line 1 {center}\n");
    EXPECT_EQ(r.status, 1);
}

TEST(Sections, SectionStartsALine)
{
    // The section moves to a line of its own start, and the text after its title stays on that
    // line.
    expect_clean(format_tex("Some text. \\section{Two} More.\n"), "Some text.\n\\section{Two} More.\n");
}

TEST(Standalone, CommandStandsOnItsOwnLine)
{
    expect_clean(format_tex("a \\maketitle b\n"), "a\n\\maketitle\nb\n");
}

TEST(Index, FollowedByAWordGetsAPercentAndALineEnd)
{
    // The '%' after Text and after the entry ends each line without adding a blank, so Text, the
    // entry and word stay as closely joined as in the input.
    expect_clean(format_tex("Text\\index{key}word more\n"), "Text%\n\\index{key}%\nword more\n");
}

TEST(Index, FollowedByABlankGetsALineEndOnly)
{
    expect_clean(format_tex("Text \\index{key} word\n"), "Text\n\\index{key}\nword\n");
}

TEST(Index, FollowedByACommentKeepsTheCommentOnItsLine)
{
    expect_clean(format_tex("Text \\index{key}% note\nnext\n"), "Text\n\\index{key}% note\nnext\n");
}

TEST(Index, FollowedByALineEnd)
{
    expect_clean(format_tex("Text \\index{key}\nnext\n"), "Text\n\\index{key}\nnext\n");
}

TEST(Index, FollowedByATab)
{
    // A tab separates words like a blank: no '%' may glue the next word on.
    expect_clean(format_tex("Text\\index{key}\tword\n"), "Text%\n\\index{key}\nword\n");
}

TEST(Index, EntryIsNeverBroken)
{
    std::string entry = "\\index{a very long entry that runs well past the width of the output line}";
    // Even at width 30, the entry, far longer than that, is kept whole on a line of its own.
    expect_clean(format_tex("Text " + entry + " more\n", {"-w", "30"}), "Text\n" + entry + "\nmore\n");
}

TEST(Index, WithoutABracedArgumentKeepsItsBlank)
{
    // Without a braced argument, the blank after \index stays, since \indexx would be a different
    // control word.
    expect_clean(format_tex("see \\index x\n"), "see\n\\index x\n");
    expect_clean(format_tex("see \\index\n"), "see\n\\index\n");
}

TEST(Texinfo, ItemizeItemsAndEnd)
{
    // Texinfo list items are not indented, so the input comes back unchanged.
    expect_clean(format_texi("@itemize @bullet\n@item First\n@item Second\n@end itemize\n"),
                 "@itemize @bullet\n@item First\n@item Second\n@end itemize\n");
}

TEST(Texinfo, TableWithCode)
{
    expect_clean(format_texi("@table @code\n@item foo\nDoes foo.\n@end table\n"),
                 "@table @code\n@item foo\nDoes foo.\n@end table\n");
}

TEST(Texinfo, BlockCommandsKeepTheirLineArguments)
{
    // The words after @ifset, @enumerate and @quotation are kept on their lines as arguments.
    expect_clean(format_texi("Text.\n@ifset DEBUG\nSome text here.\n@end ifset\n"),
                 "Text.\n@ifset DEBUG\nSome text here.\n@end ifset\n");
    expect_clean(format_texi("@enumerate A\n@item one\n@end enumerate\n"),
                 "@enumerate A\n@item one\n@end enumerate\n");
    expect_clean(format_texi("@quotation Note\nx\n@end quotation\n"), "@quotation Note\nx\n@end quotation\n");
}

TEST(Texinfo, UnclosedBlockIsReportedAtItsOwnLine)
{
    RunResult r = format_texi("x\n@ifset DEBUG\ny\nz\n");
    EXPECT_EQ(r.out, crlf("x\n@ifset DEBUG\ny z\n"));
    EXPECT_EQ(r.err, "a.texi:5:positive environment level at end of file\n"
                     "\tUnclosed open environment at line 2 {@ifset}\n");
    EXPECT_EQ(r.status, 1);
}

TEST(Texinfo, LineCommandsCopyTheirLineUnbroken)
{
    std::string title = "@chapter A chapter title that is longer than the output width";
    // At width 20 the much longer @chapter line is copied unbroken.
    expect_clean(format_texi("Text\n" + title + "\nBody\n", {"-w", "20"}), "Text\n" + title + "\nBody\n");
    // Runs of blanks inside the @node and @cindex lines are kept as written.
    expect_clean(format_texi("@node Top,   Next\n@cindex  two  blanks\n"),
                 "@node Top,   Next\n@cindex  two  blanks\n");
}

TEST(Texinfo, SectionReportsOpenLevels)
{
    RunResult r = format_texi("@quotation\nx\n@section Next\n");
    // The open @quotation is reported at the @section line and the levels are reset, while the
    // text comes out as it went in.
    EXPECT_EQ(r.out, crlf("@quotation\nx\n@section Next\n"));
    EXPECT_EQ(r.err, "a.texi:3:positive environment level at start of sectional division: reset to zero\n"
                     "\tUnclosed open environment at line 1 {@quotation}\n");
    EXPECT_EQ(r.status, 1);
}

TEST(BracedArgument, CopiedUnchangedWithEscapedBraces)
{
    // The blank before the brace goes, and the escaped @{ does not count as an opening brace, so
    // the argument ends at the plain closing brace.
    expect_clean(format_texi("Press @kbd {C-x @{} now.\n"), "Press @kbd{C-x @{} now.\n");
}

TEST(BracedArgument, MissingBraceIsReported)
{
    // The blank stays: "@kbdx" would be another command.
    RunResult r = format_texi("@kbd x\n");
    EXPECT_EQ(r.out, crlf("@kbd x\n"));
    EXPECT_EQ(r.err, "a.texi:1:expected braced argument after `@kbd'\n");
    EXPECT_EQ(r.status, 1);

    // At the end of input with no brace, @samp still gets a line end and the same diagnostic.
    r = format_texi("@samp");
    EXPECT_EQ(r.out, crlf("@samp\n"));
    EXPECT_EQ(r.err, "a.texi:1:expected braced argument after `@samp'\n");
    EXPECT_EQ(r.status, 1);
}

TEST(BracedArgument, EndOfInputEndsTheCopy)
{
    // An unclosed braced argument at the end of input gets a line end and no diagnostic.
    expect_clean(format_texi("@kbd{abc"), "@kbd{abc\n");
}

TEST(BracedArgument, NewlineEndsTheCopy)
{
    RunResult r = format_texi("@kbd{a\nb}\n");
    EXPECT_EQ(r.out, crlf("@kbd{a\nb}\n"));
    EXPECT_EQ(r.err, "a.texi:2:unexpected newline inside braced argument of `@kbd'\n"
                     "a.texi:2:negative brace level at this line: reset to zero\n");
    EXPECT_EQ(r.status, 1);
}
