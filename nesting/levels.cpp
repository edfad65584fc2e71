// Provisional nesting counters.
#include "nesting/levels.h"
#include "driver/settings.h"

int brace_level = 0;
int bracket_level = 0;
int paren_level = 0;
int math_level = 0;
int environment_level = 0;

void change_brace_level(int delta) { brace_level += delta; }
void change_bracket_level(int delta) { bracket_level += delta; }
void change_paren_level(int delta) { paren_level += delta; }
void change_math_level(int delta) { math_level += delta; }
void change_environment_level(int delta, std::string_view) { environment_level += delta; }
void shift_environment_level(int delta) { environment_level += delta; }
void check_brace_level(const char*, int) {}
void check_bracket_level(const char*, int) {}
void check_paren_level(const char*, int) {}
void check_math_level(const char*, int) {}
void check_environment_level(const char*, int) {}
void count_nesting_char(int) {}
void compare_environment_names(const char*, const char*) {}
void print_line_list(const int*, char* const*, int) {}
