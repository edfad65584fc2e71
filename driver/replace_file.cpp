// Replacing a file all or nothing: the new text goes to a temporary file
// beside the original, reaches the disk, takes the original's permission
// bits (and owner, where allowed), and is renamed over it. Until the rename
// the original is untouched; after it the new text is whole. A symbolic link
// stays a link: the file it leads to is replaced.
#include "driver/file_modes.h"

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

namespace fs = std::filesystem;

namespace {

// The temporary file being written, for the signal handler: a run stopped
// by an interrupt or a termination leaves no stray file behind. A plain
// array, as a handler may read nothing else safely.
constexpr std::size_t temp_path_size = 4096;
char pending_temp_path[temp_path_size];
volatile std::sig_atomic_t temp_pending = 0;

constexpr int cleaned_signals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction saved_actions[std::size(cleaned_signals)];
struct sigaction saved_file_size_action;

// Removes the temporary file, then lets the signal do what it did before.
extern "C" void remove_pending_temp(int signal_number)
{
    if (temp_pending)
        ::unlink(pending_temp_path);
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

void note_temp(const std::string& path)
{
    std::strncpy(pending_temp_path, path.c_str(), temp_path_size - 1);
    pending_temp_path[temp_path_size - 1] = '\0';
    temp_pending = 1;
}

// Removes the temporary file after a failure.
void drop_temp(const std::string& path)
{
    temp_pending = 0;
    ::unlink(path.c_str());
}

std::string error_text(const char* what, int error)
{
    return std::string(what) + ": " + std::strerror(error);
}

// Writes all of text, or returns false with errno set.
bool write_all(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return false;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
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

// Asks the disk to keep the folder's new entry; a folder that cannot be
// opened or synced still has it, so nothing is reported.
void sync_folder(const fs::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

// Puts text in the place of the file at path. Returns "" or the reason the
// file was left as it was.
std::string replace_file(const std::string& path, std::string_view text, const struct stat& read_state)
{
    std::error_code error;
    const fs::path target = fs::canonical(path, error);
    if (error)
        return "cannot be found again: " + error.message();
    std::string temp = (target.parent_path() / ("." + target.filename().string() + ".quillfold-XXXXXX")).string();
    if (temp.size() >= temp_path_size)
        return "cannot be written: its path is too long";

    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return error_text("cannot be written", errno);
    note_temp(temp);
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    const auto fail = [&](const char* what) {
        const int saved = errno;
        ::close(fd);
        drop_temp(temp);
        return error_text(what, saved);
    };
    if (::fchmod(fd, read_state.st_mode & 07777) != 0)
        return fail("cannot be written");
    // Only the superuser may give a file away; anyone else keeps the owner
    // the file already has, which is the writer's own.
    if (read_state.st_uid != ::geteuid() || read_state.st_gid != ::getegid()) {
        if (::fchown(fd, read_state.st_uid, read_state.st_gid) != 0) {
            // The group of a file owned by the writer may be one the writer is not in.
        }
    }
    if (!write_all(fd, text))
        return fail("cannot be written");
    if (::fsync(fd) != 0)
        return fail("cannot be written");
    if (::close(fd) != 0) {
        const int saved = errno;
        drop_temp(temp);
        return error_text("cannot be written", saved);
    }
    if (!unchanged_since_read(target.string(), read_state)) {
        drop_temp(temp);
        return "changed while it was being formatted";
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int saved = errno;
        drop_temp(temp);
        return error_text("cannot be replaced", saved);
    }
    temp_pending = 0;
    sync_folder(target.parent_path());
    return {};
}

// An interrupt, termination or hang-up removes a half-written temporary
// file before it ends the process. A write past the file-size limit fails
// with an error, which leaves the file as it was, instead of killing the
// process halfway.
void install_replacement_cleanup()
{
    struct sigaction action {};
    action.sa_handler = remove_pending_temp;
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
