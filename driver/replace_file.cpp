// Replacing files all or nothing: each new text goes to a temporary file
// beside its original, takes the original's permission bits (and owner, where
// allowed), reaches the disk, and only then is renamed over the original.
// Until the rename the original is untouched; after it the new text is whole.
// A symbolic link stays a link: the file it leads to is replaced.
//
// Replacements are made in batches: the temporary files of a batch are
// written, the disk is synced once for all of them, and then each is renamed.
// One sync per file would cost more than formatting the file does.
#include "driver/driver.h"
#include "driver/file_modes.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The temporary files written and not yet renamed, for the signal handler:
// a run stopped by an interrupt or a termination leaves no stray file
// behind. Plain arrays, as a handler may read nothing else safely.
constexpr std::size_t temp_path_size = 4096;
std::array<std::array<char, temp_path_size>, replacement_batch_size> pending_temp_paths;
volatile std::sig_atomic_t pending_temp_count = 0;

constexpr int cleaned_signals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction saved_actions[std::size(cleaned_signals)];
struct sigaction saved_file_size_action;

// Removes the temporary files, then lets the signal do what it did before.
extern "C" void remove_pending_temps(int signal_number)
{
    for (std::sig_atomic_t i = 0; i < pending_temp_count; ++i)
        ::unlink(pending_temp_paths[static_cast<std::size_t>(i)].data());
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

// Notes a temporary file for the handler, as soon as it exists.
void note_pending(const std::string& temp)
{
    const auto slot = static_cast<std::size_t>(pending_temp_count);
    if (slot >= replacement_batch_size)
        return;
    std::strncpy(pending_temp_paths[slot].data(), temp.c_str(), temp_path_size - 1);
    pending_temp_paths[slot][temp_path_size - 1] = '\0';
    pending_temp_count = pending_temp_count + 1;
}

// Forgets the temporary file noted last, which a failure has just removed.
void forget_last_pending()
{
    if (pending_temp_count > 0)
        pending_temp_count = pending_temp_count - 1;
}

std::string error_text(const char* what, int error)
{
    return std::string(what) + ": " + std::strerror(error);
}

// Whether the file at path is still the one that was read: same file, same
// size, same time of last change. Another program's edit in between would
// otherwise be lost.
bool unchanged_since_read(const std::string& path, const struct stat& read_state)
{
    struct stat now {};
    if (::stat(path.c_str(), &now) != 0)
        return false;
    return now.st_dev == read_state.st_dev && now.st_ino == read_state.st_ino &&
           now.st_size == read_state.st_size && now.st_mtim.tv_sec == read_state.st_mtim.tv_sec &&
           now.st_mtim.tv_nsec == read_state.st_mtim.tv_nsec;
}

// Brings to the disk everything written on the file systems that hold the
// folders: once per file system, however many files the batch has.
// Returns false when some file system could not be synced.
bool sync_file_systems(const std::vector<fs::path>& folders)
{
    std::vector<dev_t> synced;
    bool all = true;
    for (const fs::path& folder : folders) {
        struct stat state {};
        if (::stat(folder.c_str(), &state) != 0) {
            all = false;
            continue;
        }
        if (std::find(synced.begin(), synced.end(), state.st_dev) != synced.end())
            continue;
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0 || ::syncfs(fd) != 0)
            all = false;
        else
            synced.push_back(state.st_dev);
        if (fd >= 0)
            ::close(fd);
    }
    return all;
}

// Brings one file to the disk on its own, where its file system could not be synced whole.
bool sync_file(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

} // namespace

// Writes text to a temporary file beside the file at path, with the file's
// permission bits and owner. Returns "" with the replacement filled in, or
// the reason the file is left as it was (and no temporary file is left).
std::string write_replacement(const std::string& path, std::string_view text, const struct stat& read_state,
                              Replacement& replacement)
{
    std::error_code error;
    const fs::path target = fs::canonical(path, error);
    if (error)
        return "cannot be found again: " + error.message();
    std::string temp = (target.parent_path() / ("." + target.filename().string() + ".quillfold-XXXXXX")).string();
    if (temp.size() >= temp_path_size)
        return "cannot be written: its path is too long";

    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return error_text("cannot be written", errno);
    note_pending(temp);
    const auto fail = [&](const char* what) {
        const int saved = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        forget_last_pending();
        return error_text(what, saved);
    };
    if (::fchmod(fd, read_state.st_mode & 07777) != 0)
        return fail("cannot be written");
    // Only the superuser may give a file away; anyone else keeps the owner
    // the file already has, which is the writer's own. A group the writer is
    // not in is refused, and the file keeps the writer's.
    if (read_state.st_uid != ::geteuid() || read_state.st_gid != ::getegid()) {
        if (::fchown(fd, read_state.st_uid, read_state.st_gid) != 0) {
        }
    }
    if (!write_fully(fd, text))
        return fail("cannot be written");
    if (::close(fd) != 0) {
        const int saved = errno;
        ::unlink(temp.c_str());
        forget_last_pending();
        return error_text("cannot be written", saved);
    }
    replacement.temp = std::move(temp);
    replacement.target = target.string();
    replacement.read_state = read_state;
    replacement.problem.clear();
    return {};
}

// Puts every replacement of the batch in place: one sync for their texts,
// then each rename, then one sync for the folders. Each replacement's problem
// is set when its file was left as it was.
void commit_replacements(std::vector<Replacement>& batch)
{
    if (batch.empty())
        return;
    std::vector<fs::path> folders;
    for (const Replacement& replacement : batch)
        folders.push_back(fs::path(replacement.target).parent_path());
    const bool texts_synced = sync_file_systems(folders);
    for (Replacement& replacement : batch) {
        if (!texts_synced && !sync_file(replacement.temp))
            replacement.problem = "cannot be written: its text did not reach the disk";
        else if (!unchanged_since_read(replacement.target, replacement.read_state))
            replacement.problem = "changed while it was being formatted";
        else if (::rename(replacement.temp.c_str(), replacement.target.c_str()) != 0)
            replacement.problem = error_text("cannot be replaced", errno);
        if (!replacement.problem.empty())
            ::unlink(replacement.temp.c_str());
    }
    pending_temp_count = 0;
    sync_file_systems(folders);
}

// An interrupt, termination or hang-up removes the half-made temporary files
// before it ends the process. A write past the file-size limit fails with an
// error, which leaves the file as it was, instead of killing the process
// halfway.
void install_replacement_cleanup()
{
    struct sigaction action {};
    action.sa_handler = remove_pending_temps;
    sigemptyset(&action.sa_mask);
    // A signal the caller ignores (nohup) stays ignored.
    for (std::size_t i = 0; i < std::size(cleaned_signals); ++i) {
        ::sigaction(cleaned_signals[i], nullptr, &saved_actions[i]);
        if (saved_actions[i].sa_handler != SIG_IGN)
            ::sigaction(cleaned_signals[i], &action, nullptr);
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, &saved_file_size_action);
}

// The signals back as they were.
void remove_replacement_cleanup()
{
    for (std::size_t i = 0; i < std::size(cleaned_signals); ++i)
        ::sigaction(cleaned_signals[i], &saved_actions[i], nullptr);
    ::sigaction(SIGXFSZ, &saved_file_size_action, nullptr);
}
