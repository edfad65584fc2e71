// The output formatter: the output line, token emission, handlers, math, verbatim, banner.
#pragma once

#include <string_view>

// format/output_line.cpp
int indent_column();
void out_char(int c);
void out_newline();
void out_space();
void out_spaces(int n);
void out_string(std::string_view text);
void out_plain_run(std::string_view run);  // out_char of each; run holds no blank and no line feed
void flush_output_line();
void start_indented_line();
void trim_trailing_blanks(int column);
void trim_to_indent();
int output_char_back(int k);
void finish_output();                // fflush standard output; a failure is fatal

// format/emit.cpp
void out_token(std::string_view text);
void out_token_line(std::string_view text);
void do_default();
void squeeze_yytext();
void do_blanks();
void do_ampersand();
void paragraph_end();
void do_comment();
void copy_rest_verbatim();
void do_cite();
void do_footnote();
void do_newline_before();
void do_newline_after();
void idle_hook(std::string_view command_word);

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
void do_math();
void do_displaymath();
void begin_display_math();
void end_display_math();
void begin_inline_math();
void end_inline_math();

// format/verbatim.cpp
void do_verb();
void do_verbatim();
void begin_verbatim();
void end_verbatim();
void copy_until_end();
void strip_leading_blanks();
void do_tabular();
void begin_tabular();
void end_tabular();

// format/banner.cpp
void write_banner();
