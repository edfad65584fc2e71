// The per-file modes: --check and --write take each named file, and each
// TeX-family file under a named folder, and format it in a run of its own.
#pragma once

#include <cstddef>
#include <sys/stat.h>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// driver/file_modes.cpp: the front of the modes.
bool file_mode_requested();          // --check, --write or --diff stands on the command line
int run_file_modes();                // every file of the command line; returns the exit status

extern bool check_mode;              // --check (or --diff): name the files that would change
extern bool write_mode;              // --write: replace them
extern bool diff_mode;               // --diff: a unified diff for each, in place of its name

// One file to format, with the options that stand before it on the command line.
struct FileJob {
    std::string path;
    std::vector<std::string> options;
    std::string problem;             // set when the file or folder could not even be listed
};

// What became of one file.
enum class FileStatus { unchanged, changed, failed };
struct FileOutcome {
    FileStatus status = FileStatus::unchanged;
    std::string report;              // for standard output: the file's name, or its diff
    std::string diagnostics;         // for the diagnostic stream
    bool lost = false;               // the worker that took it ended before it reported
};

// driver/file_walk.cpp: the command line as a list of files.
std::vector<FileJob> collect_file_jobs(int argc, char** argv);
bool is_mode_word(std::string_view argument);    // --check, --write or --diff
bool is_log_option(std::string_view argument);   // -l in any of its spellings
bool is_texinfo_file_name(std::string_view path);

// driver/file_run.cpp: one file, read, formatted, compared, and named, shown
// or replaced. A replacement waits for its batch: settle_replacements puts the
// waiting ones in place and marks the outcomes of files left as they were.
FileOutcome format_one_file(const FileJob& job, std::size_t index);
bool replacements_waiting();
bool replacement_batch_full();
void settle_replacements(std::vector<std::pair<std::size_t, FileOutcome>>& held);
std::string file_message(std::string_view path, std::string_view text);   // "quillfold: PATH: TEXT\n"

// driver/captured_run.cpp: a whole run in this process with its standard
// output and diagnostic stream caught in memory. Returns the run's status.
int run_captured(const std::vector<std::string>& arguments, std::string& output, std::string& diagnostics);

// driver/replace_file.cpp: puts new texts in the place of files, each all or
// nothing, a batch at a time. read_state is what stat said of the file when
// it was read.
struct Replacement {
    std::string temp;                // the temporary file holding the new text
    std::string target;              // the file it replaces (a link's target)
    struct stat read_state;
    std::size_t index = 0;           // the file's index among the jobs
    std::string name;                // the file as named, for reports
    std::string problem;             // after the commit: why the file was left as it was
};
constexpr std::size_t replacement_batch_size = 128;
// Returns "" with replacement filled in, or why the file is left as it was.
std::string write_replacement(const std::string& path, std::string_view text, const struct stat& read_state,
                              Replacement& replacement);
void commit_replacements(std::vector<Replacement>& batch);
void install_replacement_cleanup();  // an interrupted run removes its half-written file
void remove_replacement_cleanup();

// driver/file_workers.cpp: runs work on every index, in several processes
// when there are several cores, and hands each outcome to deliver in index
// order. Outcomes are held back while replacements wait for their batch.
// order lists the indices in the order the workers take them (one process
// alone takes them in index order).
void run_file_jobs(const std::vector<std::size_t>& order, FileOutcome (*work)(std::size_t),
                   void (*deliver)(std::size_t, FileOutcome&));
