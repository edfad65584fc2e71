// Runs the built quillfold executable on files in a fresh folder and captures what it writes.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

struct RunResult {
    std::string out;     // standard output, bytes as written
    std::string err;     // diagnostic stream, bytes as written
    int status = -1;     // exit status; 128 + signal number when killed by a signal
    std::string folder;  // the folder the run happened in (kept for inspection)
};

struct RunSpec {
    std::vector<std::string> args;                          // without argument 0
    std::vector<std::pair<std::string, std::string>> files; // written into the run folder first
    std::string stdin_data;                                 // given on standard input
    std::string stdout_path;                                // when set, standard output goes there (e.g. /dev/full)
    std::string executable;                                 // default: the quillfold under test
    int timeout_seconds = 30;
    std::function<void()> in_child;                         // runs in the child just before quillfold starts
};

RunResult run_quillfold(const RunSpec& request);

// Shorthand: arguments and files, empty standard input.
RunResult run_quillfold(std::vector<std::string> args,
                        std::vector<std::pair<std::string, std::string>> files = {},
                        std::string stdin_data = "");

// Reads a whole file as bytes ("" when it cannot be read).
std::string read_file(const std::string& path);

// Makes every LF of text a CR LF: expected output is written with plain line ends in tests.
std::string crlf(const std::string& text);

// Formats one LaTeX file a.tex (one Texinfo file a.texi under -@) without the
// banner, with the options given before the file name.
RunResult format_tex(const std::string& text, std::vector<std::string> options = {});
RunResult format_texi(const std::string& text, std::vector<std::string> options = {});

// Expects the run to write exactly expected_lines (plain line ends, compared
// as CR LF), to report nothing and to end with status 0.
void expect_clean(const RunResult& r, const std::string& expected_lines);
