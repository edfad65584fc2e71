// The front of --check and --write: which mode, where diagnostics go, the
// files in order, and the exit status that sums them up.
//
// Each file is formatted in a run of its own, from the fresh state every run
// starts from, with the options that stand before it and without the banner,
// whose date would change the file on every run. Standard output then holds
// only what the mode reports: the names (or diffs) of files that would change.
#include "driver/file_modes.h"
#include "driver/driver.h"
#include "driver/settings.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <utility>
#include <unistd.h>
#include <vector>

bool check_mode = false;
bool write_mode = false;
bool diff_mode = false;

namespace {


// The state of the modes' own run, apart from the runs of the files.
std::vector<FileJob> jobs;
int diagnostics_fd = STDERR_FILENO;  // the descriptor of -l's file while the modes run
bool any_changed = false;
bool any_failed = false;

// Reports something about the modes themselves on the diagnostic stream.
void mode_message(const char* text)
{
    std::string line = "quillfold: ";
    line += text;
    line += '\n';
    write_fully(diagnostics_fd, line);
}

// The file-mode words and -l are taken here; every other argument is left
// for the runs of the files. Returns false after reporting a command line
// these modes cannot follow.
bool read_mode_options(int argc, char** argv)
{
    check_mode = write_mode = diff_mode = false;
    const char* log_file = nullptr;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (!is_option_argument(argument))
            continue;
        const std::string_view word{argument};
        if (word == "--check")
            check_mode = true;
        else if (word == "--write")
            write_mode = true;
        else if (word == "--diff")
            diff_mode = check_mode = true;
        else if (is_log_option(word) && i + 1 < argc)
            log_file = argv[i + 1];
        if (option_takes_value(argument))
            ++i;
    }
    if (check_mode && write_mode) {
        mode_message("--check and --write cannot be used together");
        return false;
    }
    if (log_file != nullptr) {
        diagnostics_fd = ::open(log_file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (diagnostics_fd < 0) {
            diagnostics_fd = STDERR_FILENO;
            char text[400];
            std::snprintf(text, sizeof text, "cannot open log file %.255s: %.100s", log_file, std::strerror(errno));
            mode_message(text);
            return false;
        }
    }
    return true;
}

// Looks at every file once: in --write, a file named twice (a.tex and
// ./a.tex, or a file and its folder) is kept under its first naming only, as
// two workers writing one file would race and the second would find it
// changed since it read it. Returns the order the workers take the files in:
// the largest first, so that no large file is left to one worker at the end
// while the others are idle.
std::vector<std::size_t> prepare_jobs()
{
    std::set<std::pair<dev_t, ino_t>> seen;
    std::vector<FileJob> kept;
    std::vector<std::pair<off_t, std::size_t>> sized;
    for (FileJob& job : jobs) {
        struct stat state {};
        off_t size = 0;
        if (job.problem.empty() && ::stat(job.path.c_str(), &state) == 0) {
            if (write_mode && !seen.insert({state.st_dev, state.st_ino}).second)
                continue;
            size = state.st_size;
        }
        sized.emplace_back(size, kept.size());
        kept.push_back(std::move(job));
    }
    jobs = std::move(kept);
    std::stable_sort(sized.begin(), sized.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::size_t> order;
    for (const auto& [size, index] : sized)
        order.push_back(index);
    return order;
}

// The work of one index, for the workers.
FileOutcome format_job(std::size_t index)
{
    return format_one_file(jobs[index], index);
}

// Writes what one file reported, in command-line order.
void deliver_outcome(std::size_t index, FileOutcome& outcome)
{
    if (outcome.lost) {
        outcome.status = FileStatus::failed;
        outcome.diagnostics += file_message(jobs[index].path, "formatting ended unexpectedly");
    }
    if (!outcome.report.empty()) {
        std::fwrite(outcome.report.data(), 1, outcome.report.size(), stdout);
        std::fflush(stdout);
    }
    // A diagnostic that cannot be written is lost; the status still tells.
    write_fully(diagnostics_fd, outcome.diagnostics);
    any_changed = any_changed || outcome.status == FileStatus::changed;
    any_failed = any_failed || outcome.status == FileStatus::failed;
}

} // namespace

// Whether the command line asks for a per-file mode. Like the walk, it skips
// the value of an option that takes one (-e --check names a mode).
bool file_mode_requested()
{
    for (int i = 1; i < argument_count; ++i) {
        const char* argument = argument_vector[i];
        if (!is_option_argument(argument))
            continue;
        if (is_mode_word(argument))
            return true;
        if (option_takes_value(argument))
            ++i;
    }
    return false;
}

// Formats every file of the command line on its own. Status: 2 when some
// file could not be read, formatted or written; else, for --check, 1 when
// some file would change; else 0.
int run_file_modes()
{
    // The runs of the files start from a fresh state, the walk's included:
    // what this run needs of the command line is taken first.
    const int argc = argument_count;
    char** const argv = argument_vector;
    any_changed = any_failed = false;
    diagnostics_fd = STDERR_FILENO;
    int status = 2;
    if (read_mode_options(argc, argv)) {
        jobs = collect_file_jobs(argc, argv);
        const std::vector<std::size_t> order = prepare_jobs();
        if (jobs.empty()) {
            mode_message(write_mode ? "--write needs files or folders to format"
                                    : "--check needs files or folders to check");
        } else {
            if (write_mode)
                install_replacement_cleanup();
            run_file_jobs(order, format_job, deliver_outcome);
            if (write_mode)
                remove_replacement_cleanup();
            status = any_failed ? 2 : any_changed && check_mode ? 1 : 0;
        }
    }
    std::fflush(stdout);
    if (diagnostics_fd != STDERR_FILENO)
        ::close(diagnostics_fd);
    diagnostics_fd = STDERR_FILENO;
    jobs.clear();
    return status;
}
