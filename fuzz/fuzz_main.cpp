// Entry point for fuzzing the whole program with AFL++ (or for replaying a
// finding): quillfold_fuzz FILE.
//
// The first byte of FILE picks one of a few fixed command lines; FILE itself is
// the document. Command lines that read standard input get FILE without its
// first byte there; the others name FILE as an input (or style) file, so that
// the walk over several files and the style-file reader are fuzzed as well.
//
// Built with AFL++'s compilers, one process formats input after input
// (persistent mode); the reset at the start of every run makes each run the
// same as in a fresh process.
#include "driver/driver.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// FILE stands for the input's path; STDIN (last) means the input, less its
// first byte, is standard input; SHIPPED is the style file shipped in the
// source tree. -q everywhere: no style file of the machine or of the current
// folder may change what a finding does.
constexpr std::string_view profiles[] = {
    "-n -q --verify STDIN",              // plain LaTeX, with the equivalence check
    "-n -q -@ --verify STDIN",           // Texinfo, with the equivalence check
    "-n -q -m 18 -d --verify STDIN",     // math rewritten, inline laid out as display
    "-n -q -t -w 16 -i 16 STDIN",        // copied tabulars, narrowest width, deepest indent
    "-n -q FILE -w 256 -i 0 FILE",       // two files, settings changed between them
    "-n -q -s FILE FILE",                // the input is a style file as well
    "-q -e mode -f name -m 36 FILE",     // with the banner
    "-n -q -@ FILE -m 9 FILE",           // Texinfo over two files, an option between them
    "-n -q -s SHIPPED --verify STDIN",   // today's LaTeX vocabulary
    "-n -q -s SHIPPED -@ STDIN",         // today's Texinfo vocabulary
};
constexpr int profile_count = static_cast<int>(std::size(profiles));

std::vector<std::string> split_words(std::string_view line)
{
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < line.size()) {
        std::size_t end = line.find(' ', start);
        if (end == std::string_view::npos)
            end = line.size();
        if (end > start)
            words.emplace_back(line.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

// The words of every command line, split once for all runs of the process.
const std::vector<std::vector<std::string>>& profile_words()
{
    static const std::vector<std::vector<std::string>> words = [] {
        std::vector<std::vector<std::string>> all;
        for (std::string_view profile : profiles)
            all.push_back(split_words(profile));
        return all;
    }();
    return words;
}

// Standard input's buffer, kept for all runs: reopening the stream would
// otherwise allocate a new one for each.
char stdin_buffer[1 << 14];

// Whether the descriptor writes to /dev/null, as afl-fuzz sets up standard
// output and standard error of the program it fuzzes.
bool writes_nowhere(int descriptor)
{
    struct stat target {};
    struct stat null_device {};
    return ::fstat(descriptor, &target) == 0 && ::stat("/dev/null", &null_device) == 0 &&
           S_ISCHR(target.st_mode) && target.st_rdev == null_device.st_rdev;
}

// Standard error's buffer while its text goes nowhere.
char stderr_buffer[1 << 16];

// Formats one input: picks the command line from its first byte and runs it
// in this process. Returns the run's exit status.
int run_one(const char* path)
{
    // Standard input is the file, whose first byte picks the command line.
    // Command lines that read standard input read the rest of it; the others
    // name the file and leave standard input alone. Reopening also drops
    // whatever an earlier run left in the stream's buffer.
    if (std::freopen(path, "rb", stdin) == nullptr) {
        std::perror(path);
        return 66;
    }
    std::setvbuf(stdin, stdin_buffer, _IOFBF, sizeof stdin_buffer);
    int first = std::fgetc(stdin);
    if (first == EOF)
        first = 0;

    const std::vector<std::string>& words = profile_words()[static_cast<unsigned>(first) % profile_count];
    // Fresh copies for each run, as a new process would have them.
    std::vector<std::string> arguments;
    arguments.reserve(words.size() + 1);
    arguments.emplace_back("quillfold");
    for (const std::string& word : words) {
        if (word == "STDIN")
            continue;
        if (word == "FILE")
            arguments.emplace_back(path);
        else if (word == "SHIPPED")
            arguments.emplace_back(QUILLFOLD_SHIPPED_STYLES);
        else
            arguments.push_back(word);
    }

    std::vector<char*> argument_pointers;
    argument_pointers.reserve(arguments.size() + 1);
    for (std::string& a : arguments)
        argument_pointers.push_back(a.data());
    argument_pointers.push_back(nullptr);
    return run_quillfold(static_cast<int>(arguments.size()), argument_pointers.data());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argc > 0 ? argv[0] : "quillfold_fuzz");
        return 64;
    }
    // The stability check of --verify would run this program again as the
    // formatter, which it is not; the fuzzer checks stability no other way.
    check_stability = 0;
    // Most inputs the fuzzer makes are full of faults to report, and standard
    // error is unbuffered: one system call for every piece of every
    // diagnostic, which cost more than the rest of a run. While the text goes
    // nowhere, it waits in a buffer instead (each run flushes it at its start
    // and end); a replay, whose diagnostics are read, writes them as ever.
    if (writes_nowhere(STDERR_FILENO))
        std::setvbuf(stderr, stderr_buffer, _IOFBF, sizeof stderr_buffer);
    int status = 0;
#ifdef __AFL_HAVE_MANUAL_CONTROL
    // AFL++'s persistent mode: each run starts from the reset state, so one
    // process formats input after input (the fuzzer rewrites FILE between
    // them). Outside afl-fuzz the loop runs once.
    while (__AFL_LOOP(10000)) {
#else
    {
#endif
        status = run_one(argv[1]);
        // A scanner failure (status 2) on input that reads without error is a
        // fault of the program, so the fuzzer must see it as a crash; every
        // other end is orderly.
        if (status == 2)
            std::abort();
    }
    std::fflush(stdout);
    return status;
}
