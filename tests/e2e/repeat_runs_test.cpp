// Runs in one process: each run of run_quillfold must give exactly what a
// fresh process of the executable gives on the same command line, whatever
// the runs before it left behind (open levels, math, short verbs, a region
// not formatted, Texinfo mode, settings, style words, a fatal stop, -l).
#include "driver/driver.h"
#include "e2e/harness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// A document that leaves every kind of state open at its end: environments
// and a list, math, a brace, a bracket and a parenthesis, a declared short
// verb, a style word from a -s file, and a region that is not formatted.
const std::string dirty_tex =
    "\\documentclass{article}\n"
    "\\MakeShortVerb{\\|}\n"
    "\\begin{document}\n"
    "\\mysection{Title}   text.\n"
    "\\begin{itemize}\n"
    "\\item One |a  b| two \\verb+x  y+\n"
    "\\begin{quote}\n"
    "Some { open brace, [ bracket and ( paren and $x + y\n"
    "and a line that is long enough to be wrapped at the width that was chosen for it.\n"
    "\\begin{tabular}{ll}\n"
    "a & b \\\\\n"
    "% quillfold: off\n"
    "  kept    as   written\n"
    "\\begin{verbatim}\n"
    "  a verbatim body that the region passes over\n";

// A plain document that shows each of those states if it were left over:
// '|' and \mysection are plain text, math and every level are closed, the
// width and indentation are the defaults.
const std::string plain_tex =
    "Before \\mysection{Title} text   after.  Short |a  b| verb, and a line of words that\n"
    "goes on past the default width of seventy-two characters, so that it wraps.\n"
    "$a$ and \\(b\\) and \\[c\\]\n"
    "\n"
    "\\begin{itemize}\n"
    "\\item x & y\n"
    "\\end{itemize}\n"
    "% quillfold: off\n"
    "  as    written\n"
    "% quillfold: on\n"
    "\\begin{verbatim}\n"
    "  as    is\n"
    "\\end{verbatim}\n"
    "Done.   End.\n";

// Texinfo that leaves a list and an example open.
const std::string open_texi =
    "@node Top\n"
    "@chapter One\n"
    "@itemize\n"
    "@item x  y\n"
    "@example\n"
    "  code   here\n";

// The control word ends the file: a line end met at the same token count in
// the next run must not be taken for one after it.
const std::string ends_in_let = "\\let";
const std::string csname_on_second_line = "x\n\\csname a\\endcsname\n";

// A stray verbatim end stops the run with a fatal error.
const std::string fatal_tex =
    "\\begin{center}\n"
    "Text {with [open\n"
    "\\end{verbatim}\n"
    "never reached\n";

const std::string extra_ini = "chapter : \\mysection\n";

const Files all_files = {
    {"dirty.tex", dirty_tex}, {"plain.tex", plain_tex}, {"open.texi", open_texi},
    {"fatal.tex", fatal_tex}, {"extra.ini", extra_ini}, {"let.tex", ends_in_let},
    {"csname.tex", csname_on_second_line},
};

// What one run wrote: standard output, standard error, the -l file and the status.
struct Outcome {
    std::string out;
    std::string err;
    std::string log;
    int status = -1;
};

// The banner's date changes from run to run; everything else must not.
std::string without_date(const std::string& text)
{
    static const std::regex date{R"([A-Z][a-z]{2} [A-Z][a-z]{2} \d\d \d\d:\d\d:\d\d \d{4})"};
    return std::regex_replace(text, date, "DATE");
}

// A fresh folder holding all_files.
fs::path make_folder()
{
    std::string pattern = (fs::temp_directory_path() / "quillfold-repeat-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    for (const auto& [name, bytes] : all_files) {
        std::ofstream out(fs::path(pattern) / name, std::ios::binary);
        out << bytes;
    }
    return pattern;
}

// Standard input, output and error of this process sent to files for the
// length of one in-process run, and the working folder changed, as the
// harness does for a child process.
class Redirection {
public:
    Redirection(const fs::path& folder, const char* stdin_path, const char* stdout_path)
        : saved_folder_(fs::current_path())
    {
        std::fflush(stdout);
        std::fflush(stderr);
        fs::current_path(folder);
        redirect(STDIN_FILENO, stdin_path, O_RDONLY);
        redirect(STDOUT_FILENO, stdout_path, O_WRONLY | O_CREAT | O_TRUNC);
        redirect(STDERR_FILENO, ".stderr", O_WRONLY | O_CREAT | O_TRUNC);
        std::clearerr(stdin);
    }
    ~Redirection()
    {
        std::fflush(stdout);
        std::fflush(stderr);
        for (int fd = 0; fd < 3; ++fd) {
            ::dup2(saved_[fd], fd);
            ::close(saved_[fd]);
        }
        std::clearerr(stdin);
        fs::current_path(saved_folder_);
    }
    Redirection(const Redirection&) = delete;
    Redirection& operator=(const Redirection&) = delete;

private:
    void redirect(int fd, const char* path, int flags)
    {
        saved_[fd] = ::dup(fd);
        int opened = ::open(path, flags, 0644);
        ::dup2(opened, fd);
        ::close(opened);
    }
    fs::path saved_folder_;
    int saved_[3] = {-1, -1, -1};
};

// Where standard input and output go by default, as for the harness's runs.
constexpr const char* no_input = "/dev/null";
constexpr const char* output_file = ".stdout";

// One run of run_quillfold in this process, in its own folder.
Outcome run_here(const std::vector<std::string>& args, const char* stdin_path = no_input,
                 const char* stdout_path = output_file)
{
    const fs::path folder = make_folder();
    std::vector<std::string> words{QUILLFOLD_EXE};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    Outcome outcome;
    {
        Redirection redirection(folder, stdin_path, stdout_path);
        outcome.status = run_quillfold(static_cast<int>(words.size()), argv.data());
    }
    outcome.out = read_file((folder / ".stdout").string());
    outcome.err = read_file((folder / ".stderr").string());
    outcome.log = read_file((folder / "log.txt").string());
    fs::remove_all(folder);
    return outcome;
}

// The same command line in a fresh process of the executable.
Outcome run_fresh(const std::vector<std::string>& args, const char* stdout_path)
{
    RunSpec request;
    request.args = args;
    request.files = all_files;
    if (stdout_path != output_file)
        request.stdout_path = stdout_path;
    RunResult r = run_quillfold(request);
    return {r.out, r.err, read_file(r.folder + "/log.txt"), r.status};
}

// Runs the command line both ways and expects the same bytes and status.
void expect_same_as_fresh(const std::vector<std::string>& args, const char* stdout_path = output_file)
{
    std::string shown;
    for (const std::string& a : args)
        shown += a + " ";
    SCOPED_TRACE("quillfold " + shown);
    const Outcome here = run_here(args, no_input, stdout_path);
    const Outcome fresh = run_fresh(args, stdout_path);
    EXPECT_EQ(without_date(here.out), without_date(fresh.out));
    EXPECT_EQ(here.err, fresh.err);
    EXPECT_EQ(here.log, fresh.log);
    EXPECT_EQ(here.status, fresh.status);
}

class RepeatRuns : public ::testing::Test {
protected:
    // This test program cannot run itself as the formatter, so the second
    // formatting of --verify is left out here; the inputs run under --verify
    // are ones that format to themselves again, where it reports nothing.
    void SetUp() override { check_stability = 0; }
    void TearDown() override { check_stability = 1; }
};

// Each run's leftovers are what the next one would show: every run state.
TEST_F(RepeatRuns, EachRunIsTheSameAsInAFreshProcess)
{
    const std::vector<std::vector<std::string>> runs = {
        {"-q", "-n", "-m", "18", "-d", "-w", "40", "-i", "2", "-s", "extra.ini", "dirty.tex"},
        {"-q", "-n", "plain.tex"},
        {"-q", "-n", "-@", "--verify", "open.texi", "-m", "9", "open.texi"},
        {"-q", "-e", "mode", "-f", "shown.tex", "-t", "plain.tex"},
        {"-q", "-n", "-l", "log.txt", "-w", "30", "fatal.tex", "plain.tex"},
        {"-q", "-n", "-x", "plain.tex", "-h"},
        {"-q", "-n", "--verify", "plain.tex", "missing.tex", "-i", "4", "plain.tex"},
        {"-q", "-n", "-m", "18", "-d", "-w", "40", "-i", "2", "-s", "extra.ini", "dirty.tex"},
        {"-q", "-n", "-@", "open.texi"},
        {"-q", "-n", "plain.tex"},
        {"-q", "-n", "let.tex"},
        {"-q", "-n", "csname.tex"},
    };
    for (const auto& args : runs)
        expect_same_as_fresh(args);
}

// A run whose output cannot be written stops; the next one writes again.
TEST_F(RepeatRuns, OutputFailureLastsOneRun)
{
    expect_same_as_fresh({"-q", "-n", "plain.tex"}, "/dev/full");
    expect_same_as_fresh({"-q", "-n", "plain.tex"});
}

// A read error of the scanner (standard input is a folder) ends the run with
// status 2 before the final checks, so the tables and the output line are
// left as they were; the next run starts clean all the same.
TEST_F(RepeatRuns, ScannerFailureLeavesNothingBehind)
{
    const Outcome failed = run_here({"-q", "-n", "-s", "extra.ini"}, ".");
    EXPECT_EQ(failed.status, 2);
    EXPECT_EQ(failed.err, "input in flex scanner failed\n");
    expect_same_as_fresh({"-q", "-n", "plain.tex"});
}

// The log file of -l lasts one run: when the run returns, standard error is
// where it was before, for the program around the run and for the next run.
TEST_F(RepeatRuns, LogFileLastsOneRun)
{
    const fs::path folder = make_folder();
    std::vector<std::string> logged{QUILLFOLD_EXE, "-q", "-n", "-l", "log.txt", "-y", "plain.tex"};
    std::vector<std::string> plain{QUILLFOLD_EXE, "-q", "-n", "-x", "plain.tex"};
    auto argv_of = [](std::vector<std::string>& words) {
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        return argv;
    };
    {
        Redirection redirection(folder, no_input, output_file);
        run_quillfold(static_cast<int>(logged.size()), argv_of(logged).data());
        std::fputs("after the run\n", stderr);
        run_quillfold(static_cast<int>(plain.size()), argv_of(plain).data());
    }
    const std::string log = read_file((folder / "log.txt").string());
    const std::string err = read_file((folder / ".stderr").string());
    fs::remove_all(folder);
    EXPECT_EQ(log.rfind(":1:unrecognized option [-y] ignored\n", 0), 0u);
    EXPECT_EQ(log.find("[-x]"), std::string::npos);
    EXPECT_EQ(err.rfind("after the run\n:1:unrecognized option [-x] ignored\n", 0), 0u);
}

} // namespace
