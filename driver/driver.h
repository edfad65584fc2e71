// Routines of the driver: the argument walk, options, diagnostics, the end of the run.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// driver/args.cpp: the lazy walk over the command line.
bool is_option_argument(const char* argument);   // "-x", "--word", or "/x" (a short absolute path is no file)
int next_input_file();               // 0: a new input file is open; 1: command line exhausted
int yywrap();                        // the scanner's end-of-input hook
void read_default_style_files();     // /etc/qfold.ini, then ./qfold.ini, unless -q
void run_immediate_options();        // --help or --version anywhere: print it and end

// driver/options.cpp: one option at argument_index, and the texts options print.
void parse_option();
bool option_takes_value(const char* argument);   // -w, -s, ...: the next argument is consumed
void run_immediate_option(const char* argument); // --help, --version: never returns; else nothing
void usage();
void show_version();
void show_author();
void show_licence();
void unrecognized_option(const char* argument);

// driver/main.cpp
void final_checks();                 // flush the output, end-of-file checks, free tables
int run_quillfold(int argc, char** argv);  // the whole run; returns the exit status
void reset_final_checks();

// How the last run_quillfold ended, beyond its status: kept after its reset
// for the per-file modes, which must tell a fatal stop or a changed reading
// from level diagnostics.
struct RunOutcome {
    bool stopped = false;          // a fatal error ended it
    bool reading_differs = false;  // --verify: TeX reads the output differently
    bool input_read = false;       // a named input file was opened
};
extern RunOutcome last_run_outcome;

// driver/run_state.cpp: every run state of every subsystem back to its start
// value, so that a run in the same process starts as a fresh process would.
void reset_run_state();

// The per-file resets that reset_run_state names, for the driver's own files.
void reset_argument_walk();          // driver/args.cpp
void reset_settings();               // driver/options.cpp
void reset_diagnostics();            // driver/diagnostics.cpp: also gives stderr back after -l
void reset_verify_run();             // driver/verify_run.cpp

// driver/diagnostics.cpp
void error_message(const char* text);        // "%s:%d:%s", counted
[[noreturn]] void fatal_error(const char* text);  // message, final checks, status 1
void reopen_diagnostics(const char* file_name);   // -l: a failed open ends the run, status 1

// driver/verify_run.cpp: the equivalence check of --verify. The recorders
// are called only while verify_reading is set.
void record_input(const char* bytes, std::size_t count);
void record_output(const char* bytes, std::size_t count);
void start_input_segment(const char* file_name);
void mark_output_start();            // after the banner
void verify_formatted_text();        // compare and report the first difference
void forget_kept_texts();            // a fresh start: nothing kept
extern int check_stability;          // verify_formatted_text also formats the output again
extern int reading_differs;          // verify_formatted_text found a difference in the reading
bool format_again(std::string_view text, std::string& again);   // driver/format_again.cpp
extern int run_stopped;              // a fatal error ended the run (driver/diagnostics.cpp)

// driver/write_fully.cpp: all of text to a descriptor, or false with errno set.
bool write_fully(int fd, std::string_view text);

// driver/exit.cpp: the one way a run ends early. Inside run_quillfold it
// throws RunEnded, which run_quillfold catches: the run's state is reset and
// its status returned, so that the caller (main, a test, the fuzzer) goes on.
// Outside a run (a routine called on its own) it ends the process.
[[noreturn]] void end_process(int status);
struct RunEnded {
    int status;
};
extern bool run_in_progress;         // run_quillfold is running (driver/main.cpp)

// The directory searched first for qfold.ini (driver/system_paths.cpp; set by CMake).
extern const char* const system_style_directory;
