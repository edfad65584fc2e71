// Style files end to end: qfold.ini in the current and the system folder, -q,
// -s, and how a later file moves a command to another category.
#include "e2e/harness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// "\foo" is unknown to the built-in vocabulary: plain text unless a style file
// makes it something else. As a newline-before command it starts a line.
const std::string plain = crlf("a \\foo b\n");
const std::string moved = crlf("a\n\\foo b\n");

TEST(StyleFilesRun, CurrentFolderStyleFileApplies)
{
    RunResult r = run_quillfold({"-n", "a.tex"}, {{"qfold.ini", "newline-before : \\foo\n"},
                                                  {"a.tex", "a \\foo b\n"}});
    EXPECT_EQ(r.out, moved);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST(StyleFilesRun, WithoutStyleFileTheCommandIsPlain)
{
    RunResult r = run_quillfold({"-n", "a.tex"}, {{"a.tex", "a \\foo b\n"}});
    EXPECT_EQ(r.out, plain);
    EXPECT_EQ(r.status, 0);
}

TEST(StyleFilesRun, QuietOptionAnywhereSkipsDefaultStyleFiles)
{
    for (auto args : {std::vector<std::string>{"-q", "-n", "a.tex"},
                      std::vector<std::string>{"-n", "a.tex", "-q"}}) {
        RunResult r = run_quillfold(args, {{"qfold.ini", "newline-before : \\foo\n"},
                                           {"a.tex", "a \\foo b\n"}});
        EXPECT_EQ(r.out, plain) << args[0];
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
    }
}

TEST(StyleFilesRun, StyleFileMovesBuiltinCommandBackToDefault)
{
    RunResult builtin = run_quillfold({"-n", "a.tex"}, {{"a.tex", "a \\author b\n"}});
    EXPECT_EQ(builtin.out, crlf("a\n\\author b\n"));
    RunResult r = run_quillfold({"-n", "a.tex"}, {{"qfold.ini", "default : \\author\n"},
                                                  {"a.tex", "a \\author b\n"}});
    EXPECT_EQ(r.out, crlf("a \\author b\n"));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST(StyleFilesRun, NamedStyleFileComesAfterTheDefaultOne)
{
    RunResult r = run_quillfold({"-n", "-s", "my.ini", "a.tex"},
                                {{"qfold.ini", "newline-before : \\foo\n"},
                                 {"my.ini", "% back to plain\ndefault : \\foo\n"},
                                 {"a.tex", "a \\foo b\n"}});
    EXPECT_EQ(r.out, plain);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST(StyleFilesRun, NamedStyleFileBetweenInputFilesAppliesFromTheSecond)
{
    // The look-ahead after a.tex's last line end opens b.tex, and reaches -s on
    // the way, so the table is rebuilt before b.tex's \foo is scanned.
    RunResult r = run_quillfold({"-n", "a.tex", "-s", "my.ini", "b.tex"},
                                {{"my.ini", "newline-before : \\foo\n"},
                                 {"a.tex", "a \\foo b\n"},
                                 {"b.tex", "c \\foo d\n"}});
    EXPECT_EQ(r.out, crlf("a \\foo b c\n\\foo d\n"));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST(StyleFilesRun, MissingNamedStyleFileIsReportedAndTheRunGoesOn)
{
    RunResult r = run_quillfold({"-n", "-s", "nope.ini", "a.tex"}, {{"a.tex", "a \\foo b\n"}});
    EXPECT_EQ(r.out, plain);
    EXPECT_EQ(r.err, ":1:unable to open style file nope.ini\n");
    EXPECT_EQ(r.status, 1);
}

TEST(StyleFilesRun, StyleLineDiagnosticsNameFileAndLine)
{
    RunResult r = run_quillfold({"-n", "a.tex"},
                                {{"qfold.ini", "% styles\nchapter\nnosuch : \\x\nnewline-before: \\foo\n"},
                                 {"a.tex", "a \\foo b\n"}});
    EXPECT_EQ(r.out, moved);
    EXPECT_EQ(r.err, ":1:expected style : name name ... in qfold.ini:2:chapter\n"
                     ":1:unrecognized style nosuch command \\x in style file: ignored\n");
    EXPECT_EQ(r.status, 1);
}

// One test for everything that writes the system style file, so no two runs race for it.
TEST(StyleFilesRun, SystemStyleFileComesFirst)
{
    const std::string system_file = std::string(QUILLFOLD_TEST_SYSTEM_DIR) + "/qfold.ini";
    struct Cleanup {
        std::string path;
        ~Cleanup() { std::filesystem::remove(path); }
    } cleanup{system_file};
    auto write_system_file = [&](const std::string& bytes) {
        std::FILE* file = std::fopen(system_file.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    };
    auto run = [](std::vector<std::string> args,
                  std::vector<std::pair<std::string, std::string>> files) {
        RunSpec request;
        request.args = std::move(args);
        request.files = std::move(files);
        request.files.push_back({"a.tex", "a \\foo b\n"});
        request.executable = QUILLFOLD_TEST_ETC_EXE;
        return run_quillfold(request);
    };

    write_system_file("newline-before : \\foo\n");
    RunResult alone = run({"-n", "a.tex"}, {});
    EXPECT_EQ(alone.out, moved);
    EXPECT_EQ(alone.err, "");
    EXPECT_EQ(alone.status, 0);

    RunResult both = run({"-n", "a.tex"}, {{"qfold.ini", "default : \\foo\n"}});
    EXPECT_EQ(both.out, plain);
    EXPECT_EQ(both.status, 0);

    RunResult quiet = run({"-n", "-q", "a.tex"}, {});
    EXPECT_EQ(quiet.out, plain);
    EXPECT_EQ(quiet.status, 0);

    write_system_file("bogus\n");
    RunResult bad = run({"-n", "a.tex"}, {});
    EXPECT_EQ(bad.out, plain);
    EXPECT_EQ(bad.err, ":1:expected style : name name ... in " + system_file.substr(0, 80) + ":1:bogus\n");
    EXPECT_EQ(bad.status, 1);
}

} // namespace

namespace {

// A bare name in a style file also gives its starred environment the category:
// the star belongs to the environment, as it does in a style word.
TEST(StyleFilesRun, StarredEnvironmentTakesItsNamesCategory)
{
    RunResult r = run_quillfold({"-n", "a.tex"},
                                {{"qfold.ini", "verbatim : Verbatim\n"},
                                 {"a.tex", "\\begin{Verbatim*}\n  a   b\n\\end{Verbatim*}\nText   here.\n"}});
    EXPECT_EQ(r.out, crlf("\\begin{Verbatim*}\n  a   b\n\\end{Verbatim*}\nText here.\n"));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

} // namespace
