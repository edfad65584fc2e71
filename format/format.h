// The output formatter: the output line, token emission, handlers, math, verbatim, banner.
#pragma once

#include "driver/settings.h"
#include "scanner/scanner.h"

#include <string_view>

// format/output_line.cpp
void out_newline();
void out_newline_for_blank();
void out_spaces(int n);
void out_string(std::string_view text);
void flush_output_line();
void start_indented_line();
void finish_output();                // fflush standard output; a failure is fatal
void hand_finished_output_to_stdio();   // before stdio is flushed on the way out
void reset_output_line();

// The routines below run for nearly every token, so they are defined here,
// where every caller can inline them; each keeps its rare cases out of line.

// A line that grows to this many characters without a line end is written in
// pieces, so that '%', CR, LF and the NUL still fit behind the longest piece.
constexpr int flush_length = 2044;

// The out-of-line remainder of out_char and out_plain_run: line ends, blanks
// at the width, longer runs, and lines long enough to be written in pieces.
void out_char_slow(int c);
void out_plain_run_slow(std::string_view run);

// The indentation column for the current environment depth. At least 16
// columns of the width always stay for text; a negative depth indents nothing.
inline int indent_column()
{
    int column = indent_step * environment_level;
    if (column > line_width - 16)
        column = line_width - 16;
    if (column < 0)
        column = 0;
    return column;
}

// Appends one character: the central operation of the formatter's output.
// Inline here is the common case, a character that ends no line and leaves
// the line short of flush_length; a blank ends nothing below the width.
inline void out_char(int c)
{
    if (c != '\n' && (c != ' ' || output_length < line_width) &&
        output_length + 1 < flush_length) {
        output_line[output_length++] = static_cast<char>(c);
        output_line[output_length] = '\0';
        return;
    }
    out_char_slow(c);
}

// Appends a run that holds no line feed, as it is: nothing in it ends the
// line (a blank inside a token does not wrap).
inline void out_plain_run(std::string_view run)
{
    // Most runs are a word of a few bytes: a loop beats a call to memcpy.
    constexpr int short_run = 16;
    const int n = static_cast<int>(run.size());
    if (n <= short_run && n < flush_length - output_length) {
        char* to = output_line + output_length;
        for (char c : run)
            *to++ = c;
        output_length += n;
        output_line[output_length] = '\0';
        return;
    }
    out_plain_run_slow(run);
}

// Whether the line holds nothing but blanks (a line start at its indentation).
inline bool line_holds_only_blanks()
{
    for (int i = 0; i < output_length; ++i)
        if (output_line[i] != ' ')
            return false;
    return true;
}

// One blank, unless the line holds nothing but its indentation. A line
// shorter than the indentation that already holds text keeps the blank.
inline void out_space()
{
    if (output_length > indent_column() || !line_holds_only_blanks())
        out_char(' ');
}

// Whether the blank at index in output_line is a control space: the blank of
// `\ `, after a backslash that no other backslash escapes. It belongs to its
// command and is no white space of the line.
inline bool control_space_at(int index)
{
    int backslashes = 0;
    for (int i = index - 1; i >= 0 && output_line[i] == '\\'; --i)
        ++backslashes;
    return (backslashes & 1) != 0;
}

// Removes trailing blanks, carriage returns and tabs, never below column, and
// never the blank of a control space.
inline void trim_trailing_blanks(int column)
{
    while (output_length > 0 && output_length > column) {
        char last = output_line[output_length - 1];
        if (last != ' ' && last != '\r' && last != '\t')
            break;
        if (last == ' ' && output_length > 1 && output_line[output_length - 2] == '\\' &&
            control_space_at(output_length - 1))
            break;
        --output_length;
    }
    output_line[output_length] = '\0';
}

// Removes trailing blanks down to the indentation column.
inline void trim_to_indent()
{
    trim_trailing_blanks(indent_column());
}

// The character k places before the end of the line (0: the last one), as
// 0..255; -1 when there is none there.
inline int output_char_back(int k)
{
    int index = output_length - 1 + k;
    if (k > 0 || index < 0)
        return -1;
    return static_cast<unsigned char>(output_line[index]);
}

// format/emit.cpp
extern int keep_next_line_end;       // the next single line end is written as one
extern int blank_line_at_input_start;   // the first line end is a blank line
void out_token(std::string_view text);
void out_token_line(std::string_view text);
void start_token_line();
void end_line_after_command(bool spaced);   // spaced: the author wrote white space
void do_default();
void out_fitted_token(std::string_view text);
void out_word(std::string_view text);   // out_fitted_token for letters and digits alone
void squeeze_yytext();
void do_blanks();
void do_ampersand();
void paragraph_end();
void do_comment();
void copy_rest_verbatim();
int copy_input_run(const StopSet& stops);   // a run of input up to a line end or stop, as written; its last byte or -1
void do_cite();
void do_footnote();
void do_newline_before();
void do_newline_after();
void idle_hook(std::string_view command_word);
void reset_emission();

// format/lookahead.cpp: white space before an optional argument.
struct SkippedSpace {
    int blanks = 0;       // blanks, tabs and other white space but line feeds
    int line_feeds = 0;
};
int skip_white_space(SkippedSpace& skipped);
void give_back_white_space(int c, const SkippedSpace& skipped);

// format/brackets.cpp
void open_brace();
void close_brace();
bool take_plain_bracket(char c);   // the handlers' common case, for the fast path
void open_bracket();
void close_bracket();
void open_paren();
void close_paren();

// format/handlers.cpp
void do_environment();
void begin_environment();
void end_environment();
void do_list();
void begin_list();
void end_list();
void do_list_item();
void do_chapter();
void do_chapter_line();
void do_standalone();
void do_command_argument();
void do_command_line();
void copy_braced_argument();
void copy_line_rest();
void do_index();

// format/math.cpp
// Whether the innermost math that is open was opened where TeX surely reads
// math (not a '$' inside braces, where the dollar count may be wrong).
extern bool math_is_sure;
void do_math();
void do_displaymath();
void begin_display_math();
void end_display_math();
void begin_inline_math();
void end_inline_math();
void reset_math();

// format/verbatim.cpp
void do_verb();
void write_verb_text(std::string_view text);
void do_verbatim();
void begin_verbatim();
void end_verbatim();
void copy_until_end();
void do_tabular();
void begin_tabular();
void end_tabular();
void reset_verbatim();

// format/format_off.cpp
bool copy_format_off_region();
void reset_format_off();

// format/banner.cpp
void write_banner();
