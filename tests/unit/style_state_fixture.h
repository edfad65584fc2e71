// A test fixture for the style tables' process-wide state: every test starts
// and ends with no entries, no command table and no diagnostics counted.
#pragma once

#include "driver/settings.h"
#include "style/style.h"

#include <gtest/gtest.h>

class StyleStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clear();
        banner_file_name = "t.tex";
        line_number = 1;
    }
    void TearDown() override { clear(); }

private:
    static void clear()
    {
        free_command_table();
        free_style_entries();
        error_count = 0;
    }
};
