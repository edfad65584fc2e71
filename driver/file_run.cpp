// One file of the per-file modes: read it, format it in a run of its own,
// compare the result with its bytes, and name it, show its diff or replace it.
//
// A file is left exactly as it was whenever anything is wrong: it cannot be
// read, it holds a NUL byte (no TeX source does; it is binary, or broken),
// its formatting stopped with a fatal error, TeX would read the result
// differently, or the new text cannot be put in its place.
#include "driver/driver.h"
#include "driver/file_modes.h"
#include "driver/unified_diff.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Reads a whole file; on failure returns false with errno set.
bool read_whole_file(const std::string& path, std::string& bytes, struct stat& state)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (::fstat(fd, &state) != 0) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return false;
    }
    bytes.clear();
    if (S_ISREG(state.st_mode))
        bytes.reserve(static_cast<std::size_t>(state.st_size));
    char block[1 << 16];
    for (;;) {
        const ssize_t count = ::read(fd, block, sizeof block);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            const int saved = errno;
            ::close(fd);
            errno = saved;
            return false;
        }
        if (count == 0)
            break;
        bytes.append(block, static_cast<std::size_t>(count));
    }
    ::close(fd);
    return true;
}

// The command line of the file's own run: its options, no banner, Texinfo
// for a Texinfo name, the check of the reading before a file is replaced,
// and the file. Line ends are the file's own unless an option says otherwise.
std::vector<std::string> run_arguments(const FileJob& job)
{
    std::vector<std::string> arguments{"quillfold", "--line-ends=keep"};
    arguments.insert(arguments.end(), job.options.begin(), job.options.end());
    arguments.emplace_back("-n");
    if (is_texinfo_file_name(job.path))
        arguments.emplace_back("-@");
    if (write_mode)
        arguments.emplace_back("--verify");
    arguments.push_back(job.path);
    return arguments;
}

// Whether the user asked for the whole check, stability included.
bool verify_asked(const FileJob& job)
{
    for (const std::string& option : job.options)
        if (option == "--verify")
            return true;
    return false;
}

// A file that is left as it was: the reason, and for --write that it was left.
FileOutcome failed(FileOutcome outcome, const FileJob& job, const std::string& reason)
{
    outcome.status = FileStatus::failed;
    outcome.diagnostics += file_message(job.path, write_mode ? reason + "; left as it was" : reason);
    return outcome;
}

} // namespace

// "quillfold: PATH: TEXT" and a line end.
std::string file_message(std::string_view path, std::string_view text)
{
    std::string line = "quillfold: ";
    line += path;
    line += ": ";
    line += text;
    line += '\n';
    return line;
}

namespace {

// The replacements written and waiting for their batch's commit.
std::vector<Replacement> waiting;

} // namespace

// Whether some replacement waits for the commit of its batch.
bool replacements_waiting()
{
    return !waiting.empty();
}

// Whether the batch is as large as it may grow.
bool replacement_batch_full()
{
    return waiting.size() >= replacement_batch_size;
}

// Commits the waiting replacements; the held outcome of each file that was
// left as it was becomes a failure with its reason.
void settle_replacements(std::vector<std::pair<std::size_t, FileOutcome>>& held)
{
    commit_replacements(waiting);
    for (const Replacement& replacement : waiting) {
        if (replacement.problem.empty())
            continue;
        for (auto& [index, outcome] : held) {
            if (index != replacement.index)
                continue;
            outcome.status = FileStatus::failed;
            outcome.diagnostics += file_message(replacement.name, replacement.problem + "; left as it was");
        }
    }
    waiting.clear();
}

// Formats one file and reports on it as the mode asks.
FileOutcome format_one_file(const FileJob& job, std::size_t index)
{
    FileOutcome outcome;
    if (!job.problem.empty())
        return failed(outcome, job, job.problem);

    std::string bytes;
    struct stat read_state {};
    if (!read_whole_file(job.path, bytes, read_state))
        return failed(outcome, job, std::string("cannot be read: ") + std::strerror(errno));
    if (write_mode && !S_ISREG(read_state.st_mode))
        return failed(outcome, job, "is not a regular file");
    if (bytes.find('\0') != std::string::npos) {
        outcome.diagnostics = file_message(job.path, "holds a NUL byte; skipped");
        return outcome;
    }

    // Formatting the result again costs a second run per file: only a
    // --verify of the user's asks for it. The reading is always checked
    // before a file is replaced.
    const int stability_before = check_stability;
    if (!verify_asked(job))
        check_stability = 0;
    std::string formatted;
    formatted.reserve(bytes.size() + bytes.size() / 8 + 64);
    const int status = run_captured(run_arguments(job), formatted, outcome.diagnostics);
    check_stability = stability_before;

    // Status 2 is the scanner's own stop, which no formatter routine saw.
    if (last_run_outcome.stopped || status == 2)
        return failed(outcome, job, "formatting stopped with a fatal error");
    if (!last_run_outcome.input_read)
        return failed(outcome, job, "cannot be read");
    if (last_run_outcome.reading_differs)
        return failed(outcome, job, "TeX would read the formatted text differently");
    if (formatted == bytes)
        return outcome;

    outcome.status = FileStatus::changed;
    if (check_mode) {
        if (diff_mode)
            append_unified_diff(outcome.report, bytes, formatted, job.path, job.path);
        else
            outcome.report = job.path + '\n';
        return outcome;
    }
    Replacement replacement;
    const std::string problem = write_replacement(job.path, formatted, read_state, replacement);
    if (!problem.empty())
        return failed(outcome, job, problem);
    replacement.index = index;
    replacement.name = job.path;
    waiting.push_back(std::move(replacement));
    return outcome;
}
