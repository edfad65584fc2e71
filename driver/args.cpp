// The lazy walk over the command line: options act where they stand, and an
// input file is opened only when the scanner asks for more input.
#include "driver/driver.h"
#include "driver/settings.h"
#include "style/style.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

int argument_count = 0;
char** argument_vector = nullptr;
int argument_index = 0;
int banner_enabled = 1;
const char* banner_file_name = "";
int line_number = 1;
int input_file_opened = 0;
int input_file_named = 0;

// An argument the walk hands to parse_option. An absolute path is a file name
// unless it is as short as an option ("/" or "/x").
bool is_option_argument(const char* argument)
{
    if (argument[0] == '-')
        return true;
    if (argument[0] == '/')
        return argument[1] == '\0' || argument[2] == '\0';
    return false;
}

namespace {

// Opens a named file as the scanner's input stream; a directory is no file to read.
FILE* open_input(const char* name)
{
    std::error_code error;
    if (std::filesystem::is_directory(name, error))
        return nullptr;
    return std::fopen(name, "rb");
}

} // namespace

// The walk back at argument 0, with no file named or opened yet.
void reset_argument_walk()
{
    argument_count = 0;
    argument_vector = nullptr;
    argument_index = 0;
    banner_enabled = 1;
    banner_file_name = "";
    line_number = 1;
    input_file_opened = 0;
    input_file_named = 0;
}

// Walks on to the next input file, applying the options on the way.
int next_input_file()
{
    while (argument_index < argument_count - 1) {
        const char* argument = argument_vector[++argument_index];
        if (is_option_argument(argument)) {
            parse_option();
            continue;
        }
        input_file_named = 1;
        FILE* stream = open_input(argument);
        if (stream == nullptr) {
            char text[300];
            std::snprintf(text, sizeof text, "open failure on input file %.255s", argument);
            banner_file_name = nullptr;
            error_message(text);
            continue;
        }
        if (yyin != nullptr && yyin != stdin)
            std::fclose(yyin);
        yyin = stream;
        input_file_opened = 1;
        banner_file_name = argument;
        line_number = 1;
        if (verify_reading)
            start_input_segment(argument);
        return 0;
    }
    return 1;
}

// The scanner's end-of-input hook: more input when another file could be opened.
int yywrap()
{
    return next_input_file();
}

// Reads the system style file and then ./qfold.ini, unless -q or /q stands anywhere.
void read_default_style_files()
{
    for (int i = 0; i < argument_count; ++i) {
        const char* a = argument_vector[i];
        if ((a[0] == '-' || a[0] == '/') && (a[1] == 'q' || a[1] == 'Q') && a[2] == '\0')
            return;
    }
    char path[2048];
    std::snprintf(path, sizeof path, "%.2034s/qfold.ini", system_style_directory);
    read_style_file(path, 0);
    read_style_file("qfold.ini", 0);
}

// --help and --version act before anything else is done, wherever they stand:
// the first one met prints its text and ends the run. The walk is repeated
// without acting, so that an argument the walk would take as an option's value
// (-e --help) is no option here either.
void run_immediate_options()
{
    for (int i = 1; i < argument_count; ++i) {
        const char* argument = argument_vector[i];
        if (!is_option_argument(argument))
            continue;
        run_immediate_option(argument);
        if (option_takes_value(argument))
            ++i;
    }
}
