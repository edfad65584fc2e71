// Runs quillfold as a child process in a fresh folder of its own.
#include "e2e/harness.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

// Opens in binary mode so CR LF pairs reach the caller unchanged. A file that cannot be opened
// leaves nothing to copy, so the result is the empty string.
std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Puts a CR before each LF and copies every other byte as it is, so "a\nb\n" becomes "a\r\nb\r\n".
// A CR already in the text is kept, so "a\r\nb" becomes "a\r\r\nb".
std::string crlf(const std::string& text)
{
    std::string result;
    for (char c : text) {
        if (c == '\n')
            result += '\r';
        result += c;
    }
    return result;
}

namespace {

// Creates any subfolders that a name such as "sub/x.tex" needs, then writes the bytes in binary
// mode so no line-end translation happens.
void write_file(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Run folders stay while the test program runs (tests read files the run
// left there) and are removed when it ends.
struct RunFolders {
    // Every folder that make_run_folder created, in the order they were made.
    std::vector<fs::path> made;
    // Uses the error_code overload, so a folder that cannot be removed is skipped instead of
    // making the destructor throw at program exit.
    ~RunFolders()
    {
        std::error_code ignored;
        for (const fs::path& folder : made)
            fs::remove_all(folder, ignored);
    }
};
// A single object with static storage, so its destructor runs once at normal program exit, after
// every test has read its run folders.
RunFolders run_folders;

fs::path make_run_folder()
{
    // mkdtemp replaces the trailing XXXXXX in place, so the pattern has to be a writable buffer;
    // data() on a non-const std::string gives one.
    std::string pattern = (fs::temp_directory_path() / "quillfold-run-XXXXXX").string();
    char* made = ::mkdtemp(pattern.data());
    if (made == nullptr)
        throw std::runtime_error("mkdtemp failed");
    // The folder is recorded before anything can fail, so it is removed at exit even when the run
    // or the test fails afterwards.
    run_folders.made.emplace_back(made);
    return fs::path(made);
}

} // namespace

RunResult run_quillfold(const RunSpec& request)
{
    fs::path folder = make_run_folder();
    for (const auto& [name, bytes] : request.files)
        write_file(folder / name, bytes);
    // Written after the requested files, so a request file named .stdin is overwritten. It is
    // written even when stdin_data is empty, so the child can always open it.
    write_file(folder / ".stdin", request.stdin_data);

    std::string exe = request.executable.empty() ? QUILLFOLD_EXE : request.executable;
    std::vector<std::string> argv_strings{exe};
    argv_strings.insert(argv_strings.end(), request.args.begin(), request.args.end());
    // The char pointers point into argv_strings, which must stay alive until execv. The final
    // nullptr ends the list, as execv requires.
    std::vector<char*> argv;
    for (auto& a : argv_strings)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // When stdout_path is set, output goes there and is never read back, so result.out stays
    // empty.
    std::string out_path = request.stdout_path.empty() ? (folder / ".stdout").string() : request.stdout_path;
    std::string err_path = (folder / ".stderr").string();
    std::string in_path = (folder / ".stdin").string();

    pid_t pid = ::fork();
    if (pid == 0) {
        // The child changes into the run folder, so relative file names in args resolve there.
        // Exit 126 means setup in the child failed; 127 means execv itself returned.
        if (::chdir(folder.c_str()) != 0)
            ::_exit(126);
        int in = ::open(in_path.c_str(), O_RDONLY);
        int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0)
            ::_exit(126);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        // Runs after the three streams are redirected, so anything in_child writes ends up in the
        // captured files.
        if (request.in_child)
            request.in_child();
        ::execv(exe.c_str(), argv.data());
        ::_exit(127);
    }

    RunResult result;
    result.folder = folder.string();
    int wstatus = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(request.timeout_seconds);
    for (;;) {
        // Polls with WNOHANG every 2 ms instead of blocking, so the deadline can be checked
        // between polls.
        pid_t done = ::waitpid(pid, &wstatus, WNOHANG);
        if (done == pid)
            break;
        // Once past the deadline the child gets SIGKILL and a blocking wait reaps it, so status
        // becomes 128 + 9 = 137.
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &wstatus, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // If the child neither exited nor was killed by a signal, status keeps its default of -1.
    if (WIFEXITED(wstatus))
        result.status = WEXITSTATUS(wstatus);
    else if (WIFSIGNALED(wstatus))
        result.status = 128 + WTERMSIG(wstatus);
    if (request.stdout_path.empty())
        result.out = read_file(out_path);
    result.err = read_file(err_path);
    return result;
}

// Fills a RunSpec and leaves stdout_path, executable, timeout and in_child at their defaults.
RunResult run_quillfold(std::vector<std::string> args,
                        std::vector<std::pair<std::string, std::string>> files,
                        std::string stdin_data)
{
    RunSpec request;
    request.args = std::move(args);
    request.files = std::move(files);
    request.stdin_data = std::move(stdin_data);
    return run_quillfold(request);
}

RunResult format_tex(const std::string& text, std::vector<std::string> options)
{
    // -n goes first and the file name goes last, so the caller's options sit between them:
    // format_tex("x", {"-d"}) runs "-n -d a.tex".
    options.insert(options.begin(), "-n");
    options.push_back("a.tex");
    return run_quillfold(options, {{"a.tex", text}});
}

RunResult format_texi(const std::string& text, std::vector<std::string> options)
{
    // The Texinfo form puts -n and -@ before the options: format_texi(t, {"-w", "40"}) runs "-n -@
    // -w 40 a.texi".
    options.insert(options.begin(), {"-n", "-@"});
    options.push_back("a.texi");
    return run_quillfold(options, {{"a.texi", text}});
}

// Uses EXPECT, not ASSERT, so a wrong output, a report and a wrong status all show up in one
// failure.
void expect_clean(const RunResult& r, const std::string& expected_lines)
{
    EXPECT_EQ(r.out, crlf(expected_lines));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}
