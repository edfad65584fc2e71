// The driver end to end: where input comes from, open failures, the exit status.
#include "e2e/harness.h"

#include <gtest/gtest.h>

TEST(Driver, NoArgumentsFormatsStandardInput)
{
    RunResult r = run_quillfold({"-n"}, {}, "one\n");
    // -n is the only argument: no file is named, so standard input is read.
    EXPECT_EQ(r.out, crlf("one\n"));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST(Driver, MissingFileBetweenTwoGoodOnes)
{
    RunResult r = run_quillfold({"-n", "a.tex", "missing.tex", "b.tex"},
                                {{"a.tex", "one\ntwo\n"}, {"b.tex", "three\n"}});
    // Raw look-ahead after a.tex's last line end runs on into b.tex, so the
    // single line ends become blanks. The failed open is reported when a.tex
    // ends: no file name, and the last line number reached in a.tex.
    EXPECT_EQ(r.out, crlf("one two three\n"));
    EXPECT_EQ(r.err, ":3:open failure on input file missing.tex\n");
    EXPECT_EQ(r.status, 1);
}

TEST(Driver, FileWithoutFinalLineEndStillEndsWithOne)
{
    RunResult r = run_quillfold({"-n", "a.tex"}, {{"a.tex", "last words"}});
    EXPECT_EQ(r.out, crlf("last words\n"));
    EXPECT_EQ(r.status, 0);
}

TEST(Driver, OnlyUnopenableFilesSkipScanning)
{
    // Standard input must not be read when every named file failed to open.
    RunResult r = run_quillfold({"-n", "nope.tex", "gone.tex"}, {}, "must not appear\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, ":1:open failure on input file nope.tex\n"
                     ":1:open failure on input file gone.tex\n");
    EXPECT_EQ(r.status, 1);
}

TEST(Driver, DirectoryIsAnOpenFailure)
{
    RunResult r = run_quillfold({"-n", "sub", "a.tex"}, {{"sub/x.tex", "x\n"}, {"a.tex", "a\n"}});
    EXPECT_EQ(r.out, crlf("a\n"));
    EXPECT_EQ(r.err, ":1:open failure on input file sub\n");
    EXPECT_EQ(r.status, 1);
}

TEST(Driver, AbsolutePathIsAFileName)
{
    RunResult first = run_quillfold({"-n"}, {{"a.tex", "absolute\n"}});
    std::string path = first.folder + "/a.tex";
    RunResult r = run_quillfold({"-n", path});
    EXPECT_EQ(r.out, crlf("absolute\n"));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST(Driver, ShortSlashArgumentsStayOptions)
{
    // "/" and "/x" are options (unrecognized), never file names.
    RunResult r = run_quillfold({"-n", "/", "/x"}, {}, "in\n");
    EXPECT_EQ(r.out, crlf("in\n"));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(":1:unrecognized option [/] ignored\n"), std::string::npos);
    EXPECT_NE(r.err.find(":1:unrecognized option [/x] ignored\n"), std::string::npos);
}

TEST(Driver, OutputFailureIsFatal)
{
    RunSpec request;
    request.args = {"-n", "a.tex"};
    request.files = {{"a.tex", "some text\n"}};
    request.stdout_path = "/dev/full";
    RunResult r = run_quillfold(request);
    EXPECT_EQ(r.err, "a.tex:2:output failure: perhaps disk full?\n");
    EXPECT_EQ(r.status, 1);
}

TEST(Driver, LargeOutputToFullDeviceFailsOnce)
{
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "word" + std::to_string(i) + "\n\n";
    RunSpec request;
    request.args = {"-n", "a.tex"};
    request.files = {{"a.tex", text}};
    request.stdout_path = "/dev/full";
    RunResult r = run_quillfold(request);
    EXPECT_EQ(r.status, 1);
    // One report, never a cascade of them.
    EXPECT_EQ(r.err.find("output failure: perhaps disk full?"), r.err.rfind("output failure: perhaps disk full?"));
    EXPECT_NE(r.err.find("output failure: perhaps disk full?"), std::string::npos);
}

TEST(Driver, UnwritableOutputStopsAtTheFirstLine)
{
    // The first line is written at the blank line (line 3): the run stops
    // there, and the final checks still report the brace left open.
    RunSpec request;
    request.args = {"-n", "-q", "a.tex"};
    request.files = {{"a.tex", "a {b\n\nc\n"}};
    request.stdout_path = "/dev/full";
    RunResult r = run_quillfold(request);
    EXPECT_EQ(r.err, "a.tex:3:output failure: perhaps disk full?\n"
                     "a.tex:3:positive brace level at end of file\n"
                     "\tUnclosed open brace at line 1\n");
    EXPECT_EQ(r.status, 1);
}
