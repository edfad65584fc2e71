// The scanner's input end to end: a failing read ends the run at once.
#include "e2e/harness.h"

#include <gtest/gtest.h>

TEST(ScannerInput, ReadErrorEndsTheRunWithStatusTwo)
{
    // The file opens, but reading it fails. Nothing is written: the final
    // checks do not run after a fatal scanner error.
    RunResult r = run_quillfold({"-n", "/proc/self/mem"});
    EXPECT_EQ(r.err, "input in flex scanner failed\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 2);
}

TEST(ScannerInput, NulBytesPassThrough)
{
    RunResult r = run_quillfold({"-n"}, {}, std::string("a\0b\n", 4));
    EXPECT_EQ(r.out, crlf(std::string("a\0b\n", 4)));
    EXPECT_EQ(r.status, 0);
}
