// Diagnostics: one counted "file:line:text" line per problem, and the fatal stop.
#include "driver/driver.h"
#include "driver/settings.h"

#include <cstdio>

int error_count = 0;
int run_stopped = 0;

// Writes one diagnostic line naming the current file and line, and counts it.
void error_message(const char* text)
{
    std::fprintf(stderr, "%s:%d:%s\n", banner_file_name ? banner_file_name : "", line_number, text);
    ++error_count;
}

// Reports a condition the run cannot go on from, finishes the output and ends with status 1.
void fatal_error(const char* text)
{
    error_message(text);
    run_stopped = 1;
    final_checks();
    end_process(1);
}

// Sends everything later written to the diagnostic stream into the named file.
void reopen_diagnostics(const char* file_name)
{
    std::fflush(stderr);
    if (std::freopen(file_name, "w", stderr) == nullptr)
        end_process(1);
}
