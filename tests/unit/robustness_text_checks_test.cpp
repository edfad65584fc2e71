// The no-lost-text checker itself: it must catch a lost character, and let
// through only what the formatter may change.
#include "e2e/text_checks.h"

#include <gtest/gtest.h>

using text_checks::find_lost_text;

TEST(TextChecks, WhiteSpaceAndInsertionsAreFree)
{
    EXPECT_FALSE(find_lost_text("a  b\n\tc\r\n", "a b c\r\n"));
    EXPECT_FALSE(find_lost_text("word\\thanks{x}", "word%\r\n\\thanks{x}\r\n"));
    EXPECT_FALSE(find_lost_text("end\\\nnext", "end\\ %\r\nnext\r\n"));
    EXPECT_FALSE(find_lost_text(std::string("a\0b", 3), std::string("a\0b\r\n", 5)));
}

TEST(TextChecks, LostReorderedOrChangedTextIsCaught)
{
    struct Case {
        const char* input;
        const char* output;
        std::size_t offset;
        int line;
    };
    const Case cases[] = {
        {"abc", "ac", 1, 1},             // a character dropped
        {"ab\ncd", "abdc", 4, 2},        // two characters swapped
        {"x\n~y", "x y", 2, 2},          // a tie before anything but a citation
        {"a~\\citep{k}", "a\\citep{k}", 1, 1},  // \citep is not a citation command here
        {"@cite{x}", "cite{x}", 0, 1},   // an at sign dropped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        auto lost = find_lost_text(c.input, c.output);
        ASSERT_TRUE(lost);
        EXPECT_EQ(lost->offset, c.offset);
        EXPECT_EQ(lost->line, c.line);
    }
    // A NUL byte is text too.
    EXPECT_TRUE(find_lost_text(std::string("a\0b", 3), "ab"));
}

TEST(TextChecks, TieBeforeACitationMayGo)
{
    EXPECT_FALSE(find_lost_text("see~\\cite{k}", "see\r\n\\cite{k}"));
    EXPECT_FALSE(find_lost_text("see~ \n \\nocite{k}", "see\r\n\\nocite{k}"));
    EXPECT_TRUE(find_lost_text("see~@cite{k}", "see\r\n@cite{k}"));
    EXPECT_FALSE(find_lost_text("see~@cite{k}", "see\r\n@cite{k}", {.texinfo = true}));
}

TEST(TextChecks, CheckStopsWhereAskedTo)
{
    std::string input = "one\ntwo\nthree\n";
    std::size_t third = text_checks::line_start_offset(input, 3);
    EXPECT_EQ(third, 8u);
    EXPECT_FALSE(find_lost_text(input, "one two", {.check_up_to = third}));
    EXPECT_TRUE(find_lost_text(input, "one two"));
    EXPECT_EQ(text_checks::line_start_offset(input, 9), input.size());
}

TEST(TextChecks, SanitizerReportsAreRecognised)
{
    EXPECT_TRUE(text_checks::has_sanitizer_report("==1==ERROR: AddressSanitizer: heap-buffer-overflow"));
    EXPECT_TRUE(text_checks::has_sanitizer_report("x.cpp:3:5: runtime error: signed integer overflow"));
    EXPECT_FALSE(text_checks::has_sanitizer_report("a.tex:3:positive brace level at end of file\n"));
}
