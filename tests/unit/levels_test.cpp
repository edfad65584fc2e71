// The nesting counters alone: line tables, environment names and the exact reports.
#include "driver/settings.h"
#include "nesting/levels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// All levels at zero, empty tables, and the diagnostic stream captured.
class Levels : public ::testing::Test {
protected:
    // Each test starts from zero levels and empty tables, with the diagnostic stream already being
    // captured so that reported() can read it.
    void SetUp() override
    {
        reset_levels();
        ::testing::internal::CaptureStderr();
    }
    // A capture that reported() did not end is ended here, and the levels are reset again so that
    // names allocated by one test are freed and no nonzero counter reaches the next test.
    void TearDown() override
    {
        if (!captured_)
            ::testing::internal::GetCapturedStderr();
        reset_levels();
    }
    // Everything written to the diagnostic stream.
    std::string reported()
    {
        // The flag tells TearDown that this capture is already finished. A test that needs another
        // reading must call CaptureStderr again, as EnvironmentNamesPairUp does.
        captured_ = true;
        return ::testing::internal::GetCapturedStderr();
    }

private:
    static void reset_levels()
    {
        brace_level = bracket_level = paren_level = math_level = environment_level = 0;
        // Only the first recorded_levels entries of each table are cleared. Names are released
        // with std::free and then set to null, so a second reset never frees the same pointer
        // twice.
        for (int k = 0; k < recorded_levels; ++k) {
            brace_lines[k] = bracket_lines[k] = paren_lines[k] = math_lines[k] = 0;
            environment_lines[k] = 0;
            std::free(environment_names[k]);
            environment_names[k] = nullptr;
        }
        error_count = 0;
        // Reports begin with "file:line:", so the expected texts depend on these two values, for
        // example "t.tex:1:".
        line_number = 1;
        texinfo_mode = 0;
        banner_file_name = "t.tex";
    }
    bool captured_ = false;
};

// The four counters without names, by their change and check routines.
struct SimpleCounter {
    // The noun appears both in failure messages and in the expected report text, such as "negative
    // math mode level".
    const char* noun;
    void (*change)(int);
    void (*check)(const char*, int);
    int* level;
};
// Listing the four counters in one table lets a test run the same steps over each of them.
const SimpleCounter simple_counters[] = {
    {"brace", change_brace_level, check_brace_level, &brace_level},
    {"bracket", change_bracket_level, check_bracket_level, &bracket_level},
    {"parenthesis", change_paren_level, check_paren_level, &paren_level},
    {"math mode", change_math_level, check_math_level, &math_level},
};

TEST_F(Levels, BalancedCountersReportNothing)
{
    for (const SimpleCounter& c : simple_counters) {
        c.change(+1);
        c.change(-1);
        c.check("end of file", 0);
    }
    change_environment_level(+1, "\\begin{center}");
    change_environment_level(-1, "\\end{center}");
    check_environment_level("end of file", 0);
    EXPECT_EQ(reported(), "");
    EXPECT_EQ(error_count, 0);
}

// A closer taken from level zero is reported at the current line and puts the level back to 0.
// Four counters give four reports and an error_count of 4.
TEST_F(Levels, SurplusCloserIsReportedAndReset)
{
    line_number = 3;
    std::string expected;
    for (const SimpleCounter& c : simple_counters) {
        c.change(-1);
        EXPECT_EQ(*c.level, 0) << c.noun;
        expected += std::string("t.tex:3:negative ") + c.noun + " level at this line: reset to zero\n";
    }
    EXPECT_EQ(reported(), expected);
    EXPECT_EQ(error_count, 4);
}

// The header carries the line where the check runs (50), while the list gives the lines where each
// open brace was recorded. With a reset flag of 0 the level stays at 2, and the single report
// counts as one error.
TEST_F(Levels, OpenBracesListTheLinesTheyOpenedAt)
{
    line_number = 12;
    change_brace_level(+1);
    line_number = 40;
    change_brace_level(+1);
    line_number = 50;
    check_brace_level("end of file", 0);
    EXPECT_EQ(reported(), "t.tex:50:positive brace level at end of file\n"
                          "\tUnclosed open braces at lines 12 40\n");
    EXPECT_EQ(brace_level, 2);
    EXPECT_EQ(error_count, 1);
}

TEST_F(Levels, ParenthesisHeaderTakesItsOwnPluralWords)
{
    line_number = 7;
    change_paren_level(+1);
    check_paren_level("end of paragraph", 0);
    check_paren_level("end of paragraph", 0);    // still open: reported again
    line_number = 9;
    change_paren_level(+1);
    check_paren_level("end of paragraph", 0);
    const std::string one = "t.tex:7:positive parenthesis level at end of paragraph\n"
                            "\tUnclosed open parenthesis at line 7\n";
    EXPECT_EQ(reported(), one + one +
                              "t.tex:9:positive parenthesis level at end of paragraph\n"
                              "\tUnclosed open parentheses at lines 7 9\n");
}

// Seven open lines fill a first row of five, and the remaining "6 7" go on a continuation row that
// starts with two tabs and a blank.
TEST_F(Levels, LongListsGoInRowsOfFive)
{
    for (line_number = 1; line_number <= 7; ++line_number)
        change_brace_level(+1);
    check_brace_level("end of file", 0);
    EXPECT_EQ(reported(), "t.tex:8:positive brace level at end of file\n"
                          "\tUnclosed open braces at lines 1 2 3 4 5\n"
                          "\t\t 6 7\n");
}

TEST_F(Levels, OnlyTwentyFourLevelsAreListed)
{
    for (line_number = 101; line_number <= 130; ++line_number)
        change_brace_level(+1);
    line_number = 200;
    check_brace_level("end of file", 0);
    EXPECT_EQ(brace_level, 30);
    EXPECT_EQ(reported(), "t.tex:200:positive brace level at end of file\n"
                          "\tUnclosed open braces at lines 101 102 103 104 105\n"
                          "\t\t 106 107 108 109 110\n"
                          "\t\t 111 112 113 114 115\n"
                          "\t\t 116 117 118 119 120\n"
                          "\t\t 121 122 123 124\n");
}

// A reset flag of 1 adds ": reset to zero" and clears the level, which is why the following
// end-of-file check writes nothing.
TEST_F(Levels, ResetClearsTheLevel)
{
    line_number = 4;
    change_bracket_level(+1);
    line_number = 6;
    check_bracket_level("start of sectional division", 1);
    EXPECT_EQ(bracket_level, 0);
    check_bracket_level("end of file", 0);
    EXPECT_EQ(reported(), "t.tex:6:positive bracket level at start of sectional division: reset to zero\n"
                          "\tUnclosed open bracket at line 4\n");
}

// A 100-character label shows up as its first 80 characters.
TEST_F(Levels, WhereLabelIsCutToEightyCharacters)
{
    change_brace_level(+1);
    const std::string label(100, 'w');
    check_brace_level(label.c_str(), 0);
    std::string first = reported();
    first = first.substr(0, first.find('\n'));
    EXPECT_EQ(first, "t.tex:1:positive brace level at " + std::string(80, 'w'));
}

// Opening math inside math is reported at once, at the inner line, and the level still rises to 2.
TEST_F(Levels, NestedMathIsReportedWhereItOpens)
{
    line_number = 2;
    change_math_level(+1);
    line_number = 5;
    change_math_level(+1);
    EXPECT_EQ(math_level, 2);
    EXPECT_EQ(reported(), "t.tex:5:illegal nested math environments\n"
                          "\tUnclosed math environments at lines 2 5\n");
}

// The check is case-sensitive. Each delimiter pairs with its own closer. Two nulls count as a
// match. "*odd" fails even against itself. After each case the capture restarts, and the final
// reported() ends the last capture.
TEST_F(Levels, EnvironmentNamesPairUp)
{
    struct Case {
        const char* open;
        const char* close;
        bool match;
    };
    const Case cases[] = {
        {"itemize", "itemize", true},  {"itemize", "enumerate", false}, {"@example", "@example", true},
        {"\\[", "\\]", true},          {"\\(", "\\)", true},            {"$$", "$$", true},
        {"$", "$", true},              {"", "", true},                  {nullptr, nullptr, true},
        {"\\[", "$$", false},          {"$", "\\)", false},             {nullptr, "center", false},
        {"*odd", "*odd", false},       {"Center", "center", false},
    };
    for (const Case& c : cases) {
        compare_environment_names(c.open, c.close);
        std::string text = reported();
        EXPECT_EQ(text.empty(), c.match) << (c.open ? c.open : "(none)") << " / " << (c.close ? c.close : "(none)");
        ::testing::internal::CaptureStderr();
    }
    reported();
}

TEST_F(Levels, MismatchNamesBothEnds)
{
    line_number = 3;
    change_environment_level(+2, "\\begin{itemize}");
    line_number = 9;
    change_environment_level(-2, "\\end{enumerate}");
    EXPECT_EQ(environment_level, 0);
    EXPECT_EQ(reported(), "t.tex:9:begin/end environment name mismatch\n"
                          "\tbegin {itemize} at line 3: end {enumerate} at line 9\n");
}

TEST_F(Levels, CloserWithoutOpener)
{
    line_number = 4;
    change_environment_level(-1, "\\end{center}");
    EXPECT_EQ(environment_level, 0);
    EXPECT_EQ(reported(), "t.tex:4:begin/end environment name mismatch\n"
                          "\tbegin {} at line 0: end {center} at line 4\n"
                          "t.tex:4:negative environment level at this line: reset to zero\n");
}

TEST_F(Levels, ListSkipsALevelThatShowsUnnamed)
{
    line_number = 5;
    change_environment_level(+2, "\\begin{itemize}");
    line_number = 8;
    change_environment_level(+1, "\\begin{center}");
    check_environment_level("end of file", 0);
    EXPECT_EQ(reported(), "t.tex:8:positive environment level at end of file\n"
                          "\tUnclosed open environments at lines 0 5 {itemize} 8 {center}\n");
}

// Level 25 is past the recorded levels. Opening it is counted but not named, and closing it with a
// different name reports no mismatch. The next closer is compared with level 24's "center".
TEST_F(Levels, DeepEnvironmentsAreCountedButNotNamed)
{
    for (int k = 0; k < 24; ++k)
        change_environment_level(+1, "\\begin{center}");
    change_environment_level(+1, "\\begin{quote}");   // level 25: not recorded
    change_environment_level(-1, "\\end{itemize}");   // not compared either
    EXPECT_EQ(environment_level, 24);
    change_environment_level(-1, "\\end{center}");
    EXPECT_EQ(reported(), "");
}

// A shift moves the level without any report, even below zero, and it leaves the line and name
// tables alone.
TEST_F(Levels, ShiftLeavesTablesAndReportsNothing)
{
    shift_environment_level(-1);
    EXPECT_EQ(environment_level, -1);
    shift_environment_level(+1);
    EXPECT_EQ(environment_level, 0);
    EXPECT_EQ(reported(), "");
}

// In a comment, '$' leaves math_level at 0 and 'x' and '\\' change nothing, while the three
// closers bring the other counters back to zero.
TEST_F(Levels, CommentCharactersMoveTheCounters)
{
    for (int c : {'{', '[', '(', '$', 'x', '\\'})
        count_nesting_char(c);
    EXPECT_EQ(brace_level, 1);
    EXPECT_EQ(bracket_level, 1);
    EXPECT_EQ(paren_level, 1);
    EXPECT_EQ(math_level, 0);                      // a dollar in a comment opens no math
    count_nesting_char('$');
    EXPECT_EQ(math_level, 0);
    for (int c : {'}', ']', ')'})
        count_nesting_char(c);
    EXPECT_EQ(brace_level + bracket_level + paren_level, 0);
    EXPECT_EQ(reported(), "");
}

} // namespace
