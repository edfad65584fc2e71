// Provisional output line: CR LF line ends only, until the real buffer lands.
#include "format/format.h"
#include "driver/driver.h"
#include "driver/settings.h"

#include <cstdio>

char output_line[output_line_size];
int output_length = 0;
int in_comment = 0;
int no_wrap = 0;

int indent_column() { return 0; }

void out_char(int c)
{
    if (c == '\n')
        output_line[output_length++] = '\r';
    output_line[output_length++] = static_cast<char>(c);
    if (c == '\n' || output_length >= 2044)
        flush_output_line();
}

void out_newline() { out_char('\n'); }
void out_space() { out_char(' '); }
void out_spaces(int n) { while (n-- > 0) out_char(' '); }
void out_string(std::string_view text) { for (char c : text) out_char(static_cast<unsigned char>(c)); }

void flush_output_line()
{
    if (output_length > 0)
        std::fwrite(output_line, 1, static_cast<std::size_t>(output_length), stdout);
    output_length = 0;
}

void start_indented_line() {}
void trim_trailing_blanks(int) {}
void trim_to_indent() {}
int output_char_back(int) { return -1; }
void finish_output() { std::fflush(stdout); }
