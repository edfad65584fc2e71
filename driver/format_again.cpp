// A second formatting of a run's output, for the stability check of --verify:
// this program runs once more, as a child process, on the output with the
// run's own options, and its output is handed back.
#include "driver/driver.h"
#include "driver/settings.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// A temporary file that is removed when it goes out of scope.
struct TemporaryFile {
    std::string path;
    int fd = -1;
    TemporaryFile()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quillfold-again-XXXXXX").string();
        fd = ::mkstemp(pattern.data());
        if (fd >= 0)
            path = pattern;
    }
    ~TemporaryFile()
    {
        if (fd >= 0) {
            ::close(fd);
            ::unlink(path.c_str());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
};

// Reads the whole file at fd from its start.
bool read_all(int fd, std::string& text)
{
    if (::lseek(fd, 0, SEEK_SET) != 0)
        return false;
    char block[65536];
    ssize_t n;
    while ((n = ::read(fd, block, sizeof block)) > 0)
        text.append(block, static_cast<std::size_t>(n));
    return n == 0;
}

// The run's options, in their order, without file names, without --verify
// and without -l (the second run's diagnostics go nowhere), then -n and file.
std::vector<std::string> second_run_arguments(const std::string& file)
{
    std::vector<std::string> arguments{"quillfold"};
    for (int i = 1; i < argument_count; ++i) {
        std::string_view a = argument_vector[i];
        const bool option = a.starts_with("-") || (a.starts_with("/") && a.size() <= 2);
        if (!option)
            continue;
        const bool takes_value = option_takes_value(argument_vector[i]);
        if (a == "--verify")
            continue;
        if (a.size() == 2 && (a[1] == 'l' || a[1] == 'L')) {
            ++i;
            continue;
        }
        arguments.emplace_back(a);
        if (takes_value && i + 1 < argument_count)
            arguments.emplace_back(argument_vector[++i]);
    }
    arguments.emplace_back("-n");
    arguments.push_back(file);
    return arguments;
}

} // namespace

// Formats text once more with the run's options; false when that could not be done.
bool format_again(std::string_view text, std::string& again)
{
    TemporaryFile input;
    TemporaryFile output;
    if (input.fd < 0 || output.fd < 0 || !write_fully(input.fd, text))
        return false;

    std::vector<std::string> arguments = second_run_arguments(input.path);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output.fd, 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int started = posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return false;
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) > 1)
        return false;
    return read_all(output.fd, again);
}
