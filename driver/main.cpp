// Program entry: start-up in its fixed order, the scan, the final checks, the exit status.
#include "driver/driver.h"
#include "driver/file_modes.h"
#include "driver/settings.h"
#include "format/format.h"
#include "nesting/levels.h"
#include "scanner/scanner.h"
#include "style/style.h"

#include <cstdio>
#include <string>

bool run_in_progress = false;
RunOutcome last_run_outcome;

namespace {
// Standard output's buffer belongs to the process, not to a run: it is set
// once, before the first write, as the library allows, and kept. Formatted
// lines reach stdio in blocks of their own (format/output_line.cpp), and
// stdio writes the whole pages of a block straight from it: a small buffer
// leaves less to copy.
char stdout_buffer[4096];
bool stdout_buffer_set = false;

// Set while final_checks runs: a fatal error met in there (a failed last
// write) must not start them again.
bool final_checks_running = false;

// Whether the input begins with an empty line (blanks allowed): the
// formatter keeps one there. Everything read is given back.
void note_blank_line_at_start()
{
    std::string read;
    int c = get_char();
    while (c == ' ' || c == '\t') {
        read += static_cast<char>(c);
        c = get_char();
    }
    blank_line_at_input_start = c == '\n';
    unget_char(c);
    for (auto blank = read.rbegin(); blank != read.rend(); ++blank)
        unget_char(*blank);
    // Reading a line end again marks the scanner as at the start of a line.
    unget_char('\n');
    get_char();
}

// --line-ends=keep: the input's own line end, from its first line. A first
// line longer than what the scanner reads at once counts as ending in LF.
void settle_kept_line_ends()
{
    // Named files that all failed to open leave nothing to look at.
    const bool input_left = input_file_opened || !input_file_named;
    const std::string_view ahead = input_left ? input_ahead() : std::string_view{};
    const std::size_t line_feed = ahead.find('\n');
    const bool crlf = line_feed != std::string_view::npos && line_feed > 0 && ahead[line_feed - 1] == '\r';
    line_ends = crlf ? LineEnds::crlf : LineEnds::lf;
}

} // namespace

// Finishes the output with its last line end and reports every level still open.
void final_checks()
{
    if (final_checks_running)
        return;
    final_checks_running = true;
    trim_trailing_blanks(0);
    if (output_length > 0)
        out_newline();
    // The next line's indentation may stand in the buffer after the last line end.
    trim_trailing_blanks(0);
    flush_output_line();
    check_math_level("end of file", 0);
    check_brace_level("end of file", 0);
    check_bracket_level("end of file", 0);
    check_paren_level("end of file", 0);
    check_environment_level("end of file", 0);
    // A run that a fatal error stopped has no whole output to compare.
    if (!run_stopped)
        verify_formatted_text();
    finish_output();
    free_command_table();
    free_style_entries();
}

// Lets final_checks run again in the next run.
void reset_final_checks()
{
    final_checks_running = false;
}

namespace {

// The run itself, from start-up to the final checks.
int run_to_the_end(int argc, char** argv)
{
    argument_count = argc;
    argument_vector = argv;
    // Before the style files, which could report something: asking for help
    // reads nothing and writes nothing else.
    run_immediate_options();
    // --check and --write format each named file in a run of its own.
    if (file_mode_requested())
        return run_file_modes();
    load_builtin_styles();
    read_default_style_files();
    make_hash_table();
    next_input_file();
    if (line_ends == LineEnds::keep)
        settle_kept_line_ends();
    if (banner_enabled)
        write_banner();
    if (verify_reading)
        mark_output_start();
    // Named files that all failed to open leave nothing to read: standard input is not meant.
    if (input_file_opened || !input_file_named) {
        note_blank_line_at_start();
        while (yylex() != 0) {
        }
    }
    final_checks();
    return error_count > 0 ? 1 : 0;
}

} // namespace

// The whole run, from the command line to the exit status. It starts from the
// start state whatever ran before in the process, and leaves it there again
// (standard error back where it was before -l), also after a fatal error.
int run_quillfold(int argc, char** argv)
{
    if (!stdout_buffer_set) {
        std::setvbuf(stdout, stdout_buffer, _IOFBF, sizeof stdout_buffer);
        stdout_buffer_set = true;
    }
    reset_run_state();
    // The per-file modes run each file inside their own run.
    const bool outer_run = run_in_progress;
    run_in_progress = true;
    int status = 0;
    try {
        status = run_to_the_end(argc, argv);
    } catch (const RunEnded& ended) {
        status = ended.status;
    }
    run_in_progress = outer_run;
    std::fflush(stdout);
    last_run_outcome = {run_stopped != 0, reading_differs != 0, input_file_opened != 0};
    reset_run_state();
    return status;
}
