// A blank line read while looking for an optional argument that is not there
// is still a paragraph break; a single line end is still a blank.
#include "e2e/harness.h"

#include <gtest/gtest.h>

TEST(ParagraphBreaks, IndexWithoutArgumentKeepsTheBlankLine)
{
    RunResult r = run_quillfold({"-n"}, {}, "word \\index\n\nNext\n");
    EXPECT_EQ(r.out, crlf("word\n\\index\n\nNext\n"));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST(ParagraphBreaks, IndexWithoutArgumentKeepsASingleLineEndAsABlank)
{
    RunResult r = run_quillfold({"-n"}, {}, "word \\index\nNext\n");
    EXPECT_EQ(r.out, crlf("word\n\\index Next\n"));
    EXPECT_EQ(r.status, 0);
}

TEST(ParagraphBreaks, AbsentPatternArgumentKeepsTheBlankLine)
{
    RunResult r = run_quillfold({"-n"}, {{"qfold.ini", "default : \\foo{}\n"}}, "\\foo\n\n\nNext\n");
    EXPECT_EQ(r.out, crlf("\\foo\n\nNext\n"));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST(ParagraphBreaks, MissingBracedArgumentKeepsTheBlankLine)
{
    RunResult r = run_quillfold({"-n", "-@"}, {}, "@kbd\n\nNext\n");
    EXPECT_EQ(r.out, crlf("@kbd\n\nNext\n"));
    EXPECT_EQ(r.err, ":1:expected braced argument after `@kbd'\n");
    EXPECT_EQ(r.status, 1);
}

// A Texinfo line command copies its line with the line end; a blank line after
// it is still a paragraph break, and a plain next line is still a next line.
TEST(ParagraphBreaks, BlankLineAfterACopiedLineIsKept)
{
    struct Case {
        const char* input;
        const char* output;
    };
    const Case cases[] = {
        {"@chapter One\n\nText.\n", "@chapter One\n\nText.\n"},
        {"@node N\n  \t\nMore.\n", "@node N\n\nMore.\n"},
        {"@chapter One\n\n\n\nText.\n", "@chapter One\n\nText.\n"},
        {"@chapter One\nText.\n", "@chapter One\nText.\n"},
        {"@node N\n   More.\n", "@node N\nMore.\n"},
        {"@node N\n", "@node N\n"},
        {"@node N\n  ", "@node N\n"},
        {"@itemize @bullet\n@item\n\nFirst.\n@end itemize\n", "@itemize @bullet\n@item\n\nFirst.\n@end itemize\n"},
    };
    for (const Case& c : cases) {
        RunResult r = run_quillfold({"-n", "-@"}, {}, c.input);
        EXPECT_EQ(r.out, crlf(c.output)) << c.input;
        EXPECT_EQ(r.err, "") << c.input;
        EXPECT_EQ(r.status, 0) << c.input;
    }
}

// The blank line may begin the next file: the paragraph break is still kept.
TEST(ParagraphBreaks, BlankLineAfterACopiedLineInTheNextFileIsKept)
{
    RunResult r = run_quillfold({"-n", "-@", "a.texi", "b.texi"},
                                {{"a.texi", "@node N\n"}, {"b.texi", "\nText.\n"}});
    EXPECT_EQ(r.out, crlf("@node N\n\nText.\n"));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}
