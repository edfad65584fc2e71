// Provisional option parser: every option is unrecognized until the options land.
#include "driver/driver.h"
#include "driver/settings.h"

#include <cstdio>

int line_width = 72;
int indent_step = 4;
int texinfo_mode = 0;
int display_for_inline = 0;
int copy_tabular_verbatim = 0;
const char* emacs_mode_name = "TeX";
const char* inline_math_open = nullptr;
const char* inline_math_close = nullptr;
const char* display_math_open = nullptr;
const char* display_math_close = nullptr;
int usage_pending = 1;

void parse_option() { unrecognized_option(argument_vector[argument_index]); }
void usage() { usage_pending = 0; }
void show_version() {}
void show_author() {}
void show_licence() {}

void unrecognized_option(const char* argument)
{
    char text[80];
    std::snprintf(text, sizeof text, "unrecognized option [%.40s] ignored", argument);
    error_message(text);
    usage();
}
