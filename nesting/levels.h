// The five nesting counters, their line and name tables, and their reports.
#pragma once

#include "driver/settings.h"

#include <string_view>

void change_brace_level(int delta);
void change_bracket_level(int delta);
void change_paren_level(int delta);
void change_math_level(int delta);
void change_environment_level(int delta, std::string_view token);
void shift_environment_level(int delta);
void check_brace_level(const char* where, int reset);
void check_bracket_level(const char* where, int reset);
void check_paren_level(const char* where, int reset);
void check_math_level(const char* where, int reset);
void check_environment_level(const char* where, int reset);
void count_nesting_char(int c);
void set_math_aside();               // a text group inside math opens (\text{)
void bring_math_back();              // after a '}': groups it closed give math back
bool math_is_set_aside();
void compare_environment_names(const char* open_name, const char* close_name);
void print_line_list(const int* lines, char* const* names, int count);
void reset_levels();                 // every counter at zero, the tables empty, names freed

// The line tables: entry k holds the input line at which level k was opened
// (0 once it closed); entries 1 to 24 describe open levels. Levels of 25 and
// more are counted but not recorded.
extern int brace_lines[recorded_levels];
extern int bracket_lines[recorded_levels];
extern int paren_lines[recorded_levels];
extern int math_lines[recorded_levels];
extern int environment_lines[recorded_levels];
// Entry k: the name of the environment that opened level k (owned), or nullptr.
extern char* environment_names[recorded_levels];
