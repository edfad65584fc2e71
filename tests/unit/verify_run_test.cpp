// The equivalence check of a run: the kept input and output are compared at
// the end, and the first difference is reported at its input file and line.
#include "driver/driver.h"
#include "driver/settings.h"
#include "style/style.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

class VerifyRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        forget_kept_texts();
        verify_reading = 1;
        // A second formatting runs this program again: the test program is none.
        check_stability = 0;
        error_count = 0;
        banner_file_name = "";
        line_number = 40;
        ::testing::internal::CaptureStderr();
    }
    void TearDown() override
    {
        if (!captured_)
            ::testing::internal::GetCapturedStderr();
        forget_kept_texts();
        verify_reading = 0;
        check_stability = 1;
        error_count = 0;
    }
    std::string reported()
    {
        captured_ = true;
        return ::testing::internal::GetCapturedStderr();
    }
    static void keep_input(std::string_view text) { record_input(text.data(), text.size()); }
    static void keep_output(std::string_view text) { record_output(text.data(), text.size()); }

private:
    bool captured_ = false;
};

TEST_F(VerifyRun, SameReadingReportsNothing)
{
    start_input_segment("a.tex");
    keep_input("Some   text\nwrapped.\n");
    keep_output("Some text wrapped.\r\n");
    verify_formatted_text();
    EXPECT_EQ(reported(), "");
    EXPECT_EQ(error_count, 0);
}

TEST_F(VerifyRun, DifferenceIsReportedAtItsInputFileAndLine)
{
    start_input_segment("a.tex");
    keep_input("one\ntwo\n");
    start_input_segment("b.tex");
    keep_input("x\ny\\\\}z\n");
    keep_output("one two x y\\\\\r\n}z\r\n");
    verify_formatted_text();
    EXPECT_EQ(reported(), "b.tex:2:formatted text reads differently to TeX\n");
    EXPECT_EQ(error_count, 1);
    EXPECT_EQ(line_number, 40);   // the run's own position is left as it was
}

TEST_F(VerifyRun, TheBannerIsNoTextOfTheAuthors)
{
    start_input_segment("a.tex");
    keep_input("x\n");
    keep_output("%%% banner\r\n\r\n");
    mark_output_start();
    keep_output("x\r\n");
    verify_formatted_text();
    EXPECT_EQ(reported(), "");
}

TEST_F(VerifyRun, NothingIsComparedWithoutTheOption)
{
    verify_reading = 0;
    start_input_segment("a.tex");
    keep_input("x\n");
    keep_output("y\r\n");
    verify_formatted_text();
    EXPECT_EQ(reported(), "");
}

} // namespace
