// Process-wide state and run settings shared by every part of quillfold.
//
// The formatter is one pass over one stream of tokens, and every routine works
// on the current token and on the state declared here; nothing is passed down
// a call chain. Each variable is defined in the file that owns it (named
// beside it) and read or written elsewhere only as its comment says.
#pragma once

#include <cstdio>
#include <string_view>

// ---- Command line and driver (driver/) ----------------------------------

extern int argument_count;          // main's argc            (driver/args.cpp)
extern char** argument_vector;      // main's argv            (driver/args.cpp)
extern int argument_index;          // last argument consumed (driver/args.cpp)
extern int error_count;             // diagnostics issued     (driver/diagnostics.cpp)
extern int banner_enabled;          // write the comment banner (-n clears)
extern const char* banner_file_name;// current input file name; nullptr is "none"
extern int line_number;             // current input line, 1 at each file start
extern int input_file_opened;       // some named input file has been opened (D4)
extern int input_file_named;        // some argument was taken as an input file name

// ---- Run settings (changed by options, driver/options.cpp) --------------

extern int line_width;              // 72, -w 16..256
extern int indent_step;             // 4, -i 0..16, Texinfo reset makes it 0
extern int texinfo_mode;            // -@
extern int display_for_inline;      // -d
extern int copy_tabular_verbatim;   // -t
extern const char* emacs_mode_name; // "TeX", -e, Texinfo reset "texinfo"; nullptr is "none"
extern const char* inline_math_open;   // nullptr: no conversion
extern const char* inline_math_close;
extern const char* display_math_open;
extern const char* display_math_close;
extern int usage_pending;           // usage() prints only while set
extern int verify_reading;          // --verify: compare what TeX reads (driver/verify_run.cpp)

// The line end written after every output line. keep is settled on the first
// input before anything is written: CR LF when its first line ends so, else LF.
enum class LineEnds { crlf, lf, keep };
extern LineEnds line_ends;          // --line-ends=crlf|lf|keep, CR LF unless told otherwise

// ---- Scanner (scanner/engine.cpp) ----------------------------------------

extern char* yytext;                // current token, NUL-terminated inside the buffer
extern int yyleng;                  // its length; routines that shorten yytext keep it in step
extern FILE* yyin;                  // the one input stream
extern FILE* yyout;                 // ECHO's stream (standard output)

// The current token as a view. The text may hold NUL bytes, so its length is
// yyleng, never strlen(yytext).
inline std::string_view token_text() { return {yytext, static_cast<std::size_t>(yyleng)}; }

// ---- Output line (format/output_line.cpp) --------------------------------

// The line being built: output_line_size characters from output_line on.
// It stands in a larger block behind the finished lines that wait to be
// written (format/output_line.cpp), so it moves when a line is finished.
constexpr int output_line_size = 2048;
extern char* output_line;
extern int output_length;
extern int in_comment;              // a comment or the banner is being copied
extern int no_wrap;                 // verbatim material is being copied
extern int in_tabular;              // inside a tabular environment (format/verbatim.cpp)

// ---- Nesting counters (nesting/levels.cpp) -------------------------------

constexpr int recorded_levels = 25; // entries of each line and name table
extern int brace_level;
extern int bracket_level;
extern int paren_level;
extern int math_level;
extern int environment_level;       // also the indentation depth

// ---- Token emission (format/emit.cpp) ------------------------------------

extern bool break_characters[256];  // " [<{(" marked at start-up

// The routine run by out_token after the next known command it writes; it
// receives that command's style word (name and argument pattern).
using TokenHook = void (*)(std::string_view command_word);
extern TokenHook after_token_hook;  // idle_hook or pattern_hook (style/dispatch.cpp)
