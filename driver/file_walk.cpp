// The command line of the per-file modes as a list of files: each named file,
// and the TeX-family files found under each named folder, each with the
// options that stand before it.
#include "driver/driver.h"
#include "driver/file_modes.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The extensions a folder walk takes; a file named on the command line is
// formatted whatever its name.
constexpr std::string_view tex_family_extensions[] = {".tex", ".ltx", ".texi", ".texinfo", ".txi"};
constexpr std::string_view texinfo_extensions[] = {".texi", ".texinfo", ".txi"};

// Arguments that belong to the modes, not to the runs of the files.
constexpr std::string_view mode_words[] = {"--check", "--write", "--diff"};

bool has_extension(std::string_view path, std::string_view extension)
{
    return path.size() > extension.size() && path.ends_with(extension);
}

bool is_tex_family_file_name(std::string_view path)
{
    return std::any_of(std::begin(tex_family_extensions), std::end(tex_family_extensions),
                       [path](std::string_view extension) { return has_extension(path, extension); });
}

// A folder whose name begins with a dot (.git, .cache) holds no sources of the author's.
bool is_hidden(const fs::path& path)
{
    const std::string name = path.filename().string();
    return name.size() > 1 && name[0] == '.' && name != "..";
}


// Adds the TeX-family files under folder, in the order of their paths.
// Symbolic links met on the way are not followed: a link to a folder could
// lead round in a circle, and a link to a file would be formatted where it
// points, perhaps twice. A folder that cannot be read is a job with a problem.
void walk_folder(const std::string& folder, const std::vector<std::string>& options, std::vector<FileJob>& jobs)
{
    std::vector<FileJob> found;
    std::error_code error;
    fs::recursive_directory_iterator walk(folder, fs::directory_options::none, error);
    if (error) {
        jobs.push_back({folder, options, "cannot be read: " + error.message()});
        return;
    }
    for (const fs::recursive_directory_iterator end; walk != end; walk.increment(error)) {
        if (error)
            break;
        const fs::directory_entry& entry = *walk;
        std::error_code kind_error;
        if (entry.is_symlink(kind_error))
            continue;
        if (entry.is_directory(kind_error)) {
            if (is_hidden(entry.path()))
                walk.disable_recursion_pending();
            continue;
        }
        const std::string path = entry.path().string();
        if (entry.is_regular_file(kind_error) && is_tex_family_file_name(path))
            found.push_back({path, options, {}});
    }
    if (error)
        found.push_back({folder, options, "cannot be read completely: " + error.message()});
    std::sort(found.begin(), found.end(), [](const FileJob& a, const FileJob& b) { return a.path < b.path; });
    jobs.insert(jobs.end(), found.begin(), found.end());
}

} // namespace

// The arguments that choose a per-file mode.
bool is_mode_word(std::string_view argument)
{
    return std::find(std::begin(mode_words), std::end(mode_words), argument) != std::end(mode_words);
}

// -l, whose file the modes write themselves.
bool is_log_option(std::string_view argument)
{
    return argument == "-l" || argument == "-L" || argument == "/l" || argument == "/L";
}

// Whether a file is Texinfo by its name, and formatted as -@ asks.
bool is_texinfo_file_name(std::string_view path)
{
    return std::any_of(std::begin(texinfo_extensions), std::end(texinfo_extensions),
                       [path](std::string_view extension) { return has_extension(path, extension); });
}

// The files in command-line order. Options are kept as written, each with
// its value, for the runs of the files that follow them; the modes' own
// words and -l (whose file the modes write themselves) are left out.
std::vector<FileJob> collect_file_jobs(int argc, char** argv)
{
    std::vector<FileJob> jobs;
    std::vector<std::string> options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument{argv[i]};
        if (is_option_argument(argv[i])) {
            const bool takes_value = option_takes_value(argv[i]) && i + 1 < argc;
            if (is_mode_word(argument))
                continue;
            if (is_log_option(argument)) {
                i += takes_value ? 1 : 0;
                continue;
            }
            options.emplace_back(argument);
            if (takes_value)
                options.emplace_back(argv[++i]);
            continue;
        }
        std::error_code error;
        if (fs::is_directory(argv[i], error))
            walk_folder(std::string(argument), options, jobs);
        else
            jobs.push_back({std::string(argument), options, {}});
    }
    return jobs;
}
