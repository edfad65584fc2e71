// Provisional style-file reader: start-up settings only.
#include "style/style.h"
#include "driver/settings.h"

void read_style_file(const char*, int) {}
void parse_style_line(const char*, int, char*) {}
void load_builtin_styles()
{
    banner_enabled = 1;
    error_count = 0;
    argument_index = 0;
}
