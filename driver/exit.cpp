// The one place where the process ends before the end of the run.
#include "driver/driver.h"

#include <cstdio>
#include <cstdlib>

// Ends the process with the given status after writing what standard output holds.
void end_process(int status)
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(status);
}
