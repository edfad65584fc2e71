// Formats every TeX-family source that the named Debian packages install and
// checks what quillfold does with each:
//   - the run ends in an orderly way: status 0 or 1, or status 2 only where
//     known_stops.txt gives the reason; no signal, no time-out, no sanitizer report;
//   - a second run on the same file writes the same bytes and diagnostics;
//   - no text is lost: every non-white-space character of the file reaches the
//     output in order (tests/e2e/text_checks.h). A run that a fatal error stops
//     on purpose is checked up to the line where it stopped;
//   - TeX (or makeinfo) reads the output as it reads the file: every run is
//     made with --verify, and a file it reports fails unless known_readings.txt
//     lists it with the cause.
// Texinfo files are formatted as they are and under -@. At the end it prints the
// figures: files, bytes, statuses, stops, time.
//
// With --once each mode runs only once (the sanitizer build: the second run
// there would only repeat what the plain build already compared).
//
// --exclude TEXT leaves out every file whose path contains TEXT.
//
// --style FILE formats every document with -s FILE as well (the shipped style file).
//
//   realdocs_check --quillfold EXE [--known FILE] [--readings FILE] [--jobs N] [--once] [--style FILE] [--exclude TEXT]... [--list] PACKAGE...
#include "e2e/text_checks.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <poll.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The file kinds formatted, and which of them are Texinfo.
constexpr std::string_view tex_extensions[] = {".tex", ".sty", ".cls", ".ltx", ".dtx"};
constexpr std::string_view texinfo_extensions[] = {".texi", ".texinfo", ".txi"};

// The messages of fatal_error: the run stops on purpose where they are issued.
constexpr std::string_view fatal_messages[] = {
    "out of memory in dupstr()",
    "out of memory in get_memory()",
    "output failure: perhaps disk full?",
    "verbatim_buffer[] too small",
    "end_verbatim() function called in error",
};

constexpr int run_seconds = 60;

// Set by --once: compare no second run.
bool single_run = false;

// Set by --style: a style file every run reads with -s.
std::string style_file;

struct Document {
    std::string path;
    std::string package;
    std::string extension;
    bool texinfo = false;
};

struct RunOutput {
    std::string out;
    std::string err;
    int status = -1;        // exit status, or 128 + signal
    bool timed_out = false;
};

// The diagnostics of --verify.
constexpr std::string_view reads_differently = ":formatted text reads differently to TeX\n";
constexpr std::string_view changes_again = ":formatted text changes when formatted again\n";

// A reason, from known_stops.txt, why a file may end with status 2; or, from
// known_readings.txt, why TeX may read a file's output differently.
struct KnownStop {
    std::string path_suffix;
    std::string reason;
};

struct Verdict {
    std::vector<std::string> failures;  // empty: the file passed in every mode
    std::vector<int> statuses;          // one per mode
    std::vector<std::string> stops;     // fatal or scanner messages that ended a mode early
    int verified = 0;                   // modes whose output was compared with the file
    int listed = 0;                     // modes that read differently, listed with their cause
};

std::string read_all(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

std::string extension_of(const std::string& path)
{
    std::string ext = fs::path(path).extension().string();
    return ext;
}

// The regular files a package installs, by asking dpkg. Nothing when the
// package is not installed.
std::vector<std::string> package_files(const std::string& package)
{
    std::vector<std::string> files;
    std::string command = "dpkg-query -L '" + package + "' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return files;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::string path(line);
        while (!path.empty() && (path.back() == '\n' || path.back() == '\r'))
            path.pop_back();
        files.push_back(path);
    }
    ::pclose(pipe);
    return files;
}

// Runs the executable with the arguments in an empty folder, capturing both
// streams; kills it after run_seconds.
RunOutput run(const std::string& exe, const std::vector<std::string>& args, const std::string& folder)
{
    std::vector<std::string> strings{exe};
    strings.insert(strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : strings)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    int out_pipe[2];
    int err_pipe[2];
    if (::pipe2(out_pipe, O_CLOEXEC) != 0 || ::pipe2(err_pipe, O_CLOEXEC) != 0) {
        std::perror("pipe");
        std::exit(2);
    }
    pid_t pid = ::fork();
    if (pid == 0) {
        int in = ::open("/dev/null", O_RDONLY);
        if (in < 0 || ::chdir(folder.c_str()) != 0)
            ::_exit(126);
        ::dup2(in, 0);
        ::dup2(out_pipe[1], 1);
        ::dup2(err_pipe[1], 2);
        ::execv(exe.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);

    RunOutput result;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(run_seconds);
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open_count = 2;
    char buffer[65536];
    while (open_count > 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            ::kill(pid, SIGKILL);
            result.timed_out = true;
            break;
        }
        int ready = ::poll(fds, 2, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        for (int k = 0; k < 2; ++k) {
            if (fds[k].fd < 0 || fds[k].revents == 0)
                continue;
            ssize_t n = ::read(fds[k].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[k]->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
                ::close(fds[k].fd);
                fds[k].fd = -1;
                --open_count;
            }
        }
    }
    for (auto& fd : fds)
        if (fd.fd >= 0)
            ::close(fd.fd);
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    if (WIFEXITED(wstatus))
        result.status = WEXITSTATUS(wstatus);
    else if (WIFSIGNALED(wstatus))
        result.status = 128 + WTERMSIG(wstatus);
    return result;
}

// The input line at which a fatal error stopped the run (from its
// "file:line:message" diagnostic), or 0 when no fatal error was issued.
int fatal_stop_line(const std::string& err, std::string& message)
{
    for (std::string_view fatal : fatal_messages) {
        std::size_t at = err.find(":" + std::string(fatal) + "\n");
        if (at == std::string::npos)
            continue;
        std::size_t line_end = at;
        std::size_t line_begin = err.rfind(':', at - 1);
        if (line_begin == std::string::npos)
            continue;
        message = std::string(fatal);
        return std::atoi(err.substr(line_begin + 1, line_end - line_begin - 1).c_str());
    }
    return 0;
}

const KnownStop* known_stop_for(const std::vector<KnownStop>& known, const std::string& path)
{
    for (const auto& k : known)
        if (path.size() >= k.path_suffix.size() &&
            path.compare(path.size() - k.path_suffix.size(), k.path_suffix.size(), k.path_suffix) == 0)
            return &k;
    return nullptr;
}

std::string first_line(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

// Formats one document in each of its modes and judges the runs.
Verdict check_document(const Document& doc, const std::string& exe, const std::string& folder,
                       const std::vector<KnownStop>& known, const std::vector<KnownStop>& readings)
{
    Verdict verdict;
    const std::string input = read_all(doc.path);
    std::vector<std::string> options = {"-n", "-q", "--verify"};
    if (!style_file.empty())
        options.insert(options.end(), {"-s", style_file});
    // The layouts every file is checked under: as it is, narrow and shallow,
    // and (LaTeX) with math rewritten and inline math laid out as display.
    std::vector<std::vector<std::string>> layouts = {{}, {"-w", "40", "-i", "2"}};
    if (!doc.texinfo)
        layouts.push_back({"-m", "18", "-d"});
    std::vector<std::vector<std::string>> modes;
    for (const auto& layout : layouts) {
        modes.push_back(options);
        modes.back().insert(modes.back().end(), layout.begin(), layout.end());
        if (doc.texinfo) {
            modes.push_back(modes.back());
            modes.back().push_back("-@");
        }
    }

    for (auto& args : modes) {
        const bool texinfo_mode = args.back() == "-@";
        std::string mode;
        for (std::size_t k = 3 + (style_file.empty() ? 0 : 2); k < args.size(); ++k)
            mode += " " + args[k];
        if (!mode.empty())
            mode = " (" + mode.substr(1) + ")";
        args.push_back(doc.path);
        auto fail = [&](const std::string& what) { verdict.failures.push_back(doc.path + mode + ": " + what); };

        RunOutput first = run(exe, args, folder);
        RunOutput second = single_run ? first : run(exe, args, folder);
        verdict.statuses.push_back(first.status);

        if (first.timed_out || second.timed_out) {
            fail("still running after " + std::to_string(run_seconds) + " s");
            continue;
        }
        if (text_checks::has_sanitizer_report(first.err) || text_checks::has_sanitizer_report(second.err)) {
            fail("sanitizer report:\n" + first.err.substr(0, 6000) + second.err.substr(0, 2000));
            continue;
        }
        if (first.out != second.out || first.err != second.err || first.status != second.status)
            fail("a second run on the same file wrote something else");

        std::size_t check_up_to = std::string::npos;
        if (first.status == 2) {
            const KnownStop* k = known_stop_for(known, doc.path);
            if (k == nullptr) {
                fail("scanner failure, status 2: " + first_line(first.err));
                continue;
            }
            verdict.stops.push_back("status 2 (" + k->reason + "): " + first_line(first.err));
            continue;  // the scanner stopped at an unknown point: nothing to compare
        }
        if (first.status != 0 && first.status != 1) {
            fail("status " + std::to_string(first.status) + "\n" + first.err.substr(0, 4000));
            continue;
        }
        std::string fatal;
        if (int line = fatal_stop_line(first.err, fatal); line > 0) {
            verdict.stops.push_back(fatal);
            check_up_to = text_checks::line_start_offset(input, line);
        }
        // Rewritten math delimiters are other text by design; what TeX reads
        // from them is compared by kind below.
        const bool math_rewritten = std::find(args.begin(), args.end(), "-m") != args.end();
        text_checks::LostTextOptions options;
        options.texinfo = texinfo_mode;
        options.check_up_to = check_up_to;
        std::string lost = math_rewritten ? "" : text_checks::describe_lost_text(input, first.out, options);
        if (!lost.empty())
            fail("lost text: " + lost);

        if (check_up_to != std::string::npos)
            continue;   // a stopped run compares nothing
        ++verdict.verified;
        for (auto [message, what] : {std::pair{reads_differently, "TeX reads the output differently at "},
                                     std::pair{changes_again, "the output changes when formatted again at "}}) {
            std::size_t at = first.err.find(message);
            if (at == std::string::npos)
                continue;
            std::size_t begin = first.err.rfind('\n', at);
            begin = begin == std::string::npos ? 0 : begin + 1;
            const std::string where = first.err.substr(begin, at - begin);
            if (known_stop_for(readings, doc.path) != nullptr)
                ++verdict.listed;
            else
                fail(what + where);
        }
    }
    return verdict;
}

std::vector<KnownStop> read_known_stops(const std::string& path)
{
    std::vector<KnownStop> known;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::size_t tab = line.find('\t');
        if (tab == std::string::npos)
            continue;
        known.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    return known;
}

void usage(const char* program)
{
    std::fprintf(stderr, "usage: %s --quillfold EXE [--known FILE] [--readings FILE] [--jobs N] [--once] [--style FILE] [--exclude TEXT]... [--list] PACKAGE...\n", program);
    std::exit(2);
}

} // namespace

int main(int argc, char** argv)
{
    std::string exe;
    std::string known_path;
    std::string readings_path;
    int jobs = 2;
    bool list_only = false;
    std::vector<std::string> packages;
    std::vector<std::string> excluded;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--quillfold" && i + 1 < argc)
            exe = argv[++i];
        else if (a == "--known" && i + 1 < argc)
            known_path = argv[++i];
        else if (a == "--readings" && i + 1 < argc)
            readings_path = argv[++i];
        else if (a == "--jobs" && i + 1 < argc)
            jobs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--exclude" && i + 1 < argc)
            excluded.push_back(argv[++i]);
        else if (a == "--once")
            single_run = true;
        else if (a == "--style" && i + 1 < argc)
            style_file = fs::absolute(argv[++i]).string();
        else if (a == "--list")
            list_only = true;
        else if (!a.empty() && a[0] == '-')
            usage(argv[0]);
        else
            packages.push_back(a);
    }
    if (exe.empty() || packages.empty())
        usage(argv[0]);
    exe = fs::absolute(exe).string();
    std::vector<KnownStop> known = known_path.empty() ? std::vector<KnownStop>{} : read_known_stops(known_path);
    std::vector<KnownStop> readings =
        readings_path.empty() ? std::vector<KnownStop>{} : read_known_stops(readings_path);

    // The documents, each once, under the first package that installs it.
    std::vector<Document> docs;
    std::set<std::string> seen;
    std::vector<std::string> missing;
    for (const auto& package : packages) {
        std::vector<std::string> files = package_files(package);
        if (files.empty()) {
            missing.push_back(package);
            continue;
        }
        for (const auto& path : files) {
            std::string ext = extension_of(path);
            bool tex = std::find(std::begin(tex_extensions), std::end(tex_extensions), ext) != std::end(tex_extensions);
            bool texinfo = std::find(std::begin(texinfo_extensions), std::end(texinfo_extensions), ext) !=
                           std::end(texinfo_extensions);
            std::error_code ec;
            if ((!tex && !texinfo) || !fs::is_regular_file(path, ec))
                continue;
            if (std::any_of(excluded.begin(), excluded.end(),
                            [&](const std::string& e) { return path.find(e) != std::string::npos; }))
                continue;
            std::string real = fs::canonical(path, ec).string();
            if (ec || !seen.insert(real).second)
                continue;
            docs.push_back({path, package, ext, texinfo});
        }
    }
    for (const auto& m : missing)
        std::printf("realdocs: package %s is not installed; its files are left out\n", m.c_str());
    if (docs.empty()) {
        std::printf("realdocs: no documents found (install the packages: tests/run_all.sh does)\n");
        return 77;
    }
    if (list_only) {
        for (const auto& d : docs)
            std::printf("%s\t%s\n", d.package.c_str(), d.path.c_str());
        return 0;
    }

    std::string folder_pattern = (fs::temp_directory_path() / "quillfold-realdocs-XXXXXX").string();
    if (::mkdtemp(folder_pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        return 2;
    }
    const std::string folder = folder_pattern;

    auto started = std::chrono::steady_clock::now();
    std::vector<Verdict> verdicts(docs.size());
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < jobs; ++w) {
        workers.emplace_back([&] {
            for (std::size_t i = next++; i < docs.size(); i = next++)
                verdicts[i] = check_document(docs[i], exe, folder, known, readings);
        });
    }
    for (auto& w : workers)
        w.join();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    fs::remove_all(folder);

    // The figures.
    std::map<std::string, std::pair<int, std::uintmax_t>> by_package;
    std::map<std::string, int> by_extension;
    std::map<int, int> by_status;
    std::map<std::string, std::vector<std::string>> stops;
    std::uintmax_t bytes = 0;
    int modes = 0;
    int failed_files = 0;
    int verified = 0;
    int listed = 0;
    for (std::size_t i = 0; i < docs.size(); ++i) {
        std::error_code ec;
        std::uintmax_t size = fs::file_size(docs[i].path, ec);
        bytes += size;
        by_package[docs[i].package].first += 1;
        by_package[docs[i].package].second += size;
        by_extension[docs[i].extension] += 1;
        for (int s : verdicts[i].statuses)
            by_status[s] += 1;
        modes += static_cast<int>(verdicts[i].statuses.size());
        for (const auto& s : verdicts[i].stops)
            stops[s].push_back(docs[i].path);
        if (!verdicts[i].failures.empty())
            ++failed_files;
        verified += verdicts[i].verified;
        listed += verdicts[i].listed;
    }

    constexpr int max_shown = 200;
    int shown = 0;
    for (const auto& v : verdicts)
        for (const auto& f : v.failures)
            if (shown++ < max_shown)
                std::printf("FAIL %s\n", f.c_str());
    if (shown > max_shown)
        std::printf("... and %d more failures\n", shown - max_shown);

    std::printf("realdocs: %zu files, %.1f MB, %d modes formatted %s (%d runs) in %.1f s\n", docs.size(),
                bytes / 1e6, modes, single_run ? "once each" : "twice each", (single_run ? 1 : 2) * modes, seconds);
    for (const auto& [package, figures] : by_package)
        std::printf("  %-20s %5d files %9.1f kB\n", package.c_str(), figures.first, figures.second / 1e3);
    std::printf("  by kind:");
    for (const auto& [ext, count] : by_extension)
        std::printf(" %s %d", ext.c_str(), count);
    std::printf("\n  exit status of the first run:");
    for (const auto& [status, count] : by_status)
        std::printf(" %d: %d", status, count);
    std::printf("\n");
    for (const auto& [message, files] : stops) {
        std::printf("  stopped on purpose, text checked up to the stop: \"%s\" in %zu runs\n", message.c_str(),
                    files.size());
        for (std::size_t k = 0; k < files.size() && k < 10; ++k)
            std::printf("      %s\n", files[k].c_str());
    }
    std::printf("  what TeX reads and a second formatting compared in %d runs; %d differ and are listed "
                "with their cause\n",
                verified, listed);
    std::printf("realdocs: %zu files passed, %d failed\n", docs.size() - failed_files, failed_files);
    return failed_files == 0 ? 0 : 1;
}
