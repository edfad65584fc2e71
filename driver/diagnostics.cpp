// Diagnostics: one counted "file:line:text" line per problem, and the fatal stop.
#include "driver/driver.h"
#include "driver/settings.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

int error_count = 0;
int run_stopped = 0;

namespace {

// What standard error's descriptor was before the first -l of the run put the
// log file in its place: a copy of it, or closed_before when there was none
// open. not_redirected while no -l has taken effect.
constexpr int not_redirected = -1;
constexpr int closed_before = -2;
int diagnostics_before_log = not_redirected;

} // namespace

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

// Sends everything later written to the diagnostic stream into the named file,
// created or emptied as mode "w" does. The file takes the place of standard
// error's descriptor, so that the stream itself stays as it is and its old
// place can be given back when the run ends.
void reopen_diagnostics(const char* file_name)
{
    std::fflush(stderr);
    if (diagnostics_before_log == not_redirected) {
        diagnostics_before_log = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        if (diagnostics_before_log < 0)
            diagnostics_before_log = errno == EBADF ? closed_before : not_redirected;
    }
    const int log = ::open(file_name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (log < 0)
        end_process(1);
    if (log != STDERR_FILENO) {
        ::dup2(log, STDERR_FILENO);
        ::close(log);
    }
}

// Nothing reported yet, and standard error back where it was before any -l of
// the run: the log file is closed, and diagnostics of later runs or of the
// program around the run go where they went before.
void reset_diagnostics()
{
    error_count = 0;
    run_stopped = 0;
    std::fflush(stderr);
    std::clearerr(stderr);
    if (diagnostics_before_log >= 0) {
        ::dup2(diagnostics_before_log, STDERR_FILENO);
        ::close(diagnostics_before_log);
    } else if (diagnostics_before_log == closed_before) {
        ::close(STDERR_FILENO);
    }
    diagnostics_before_log = not_redirected;
}
