// The one place where a run ends before its end.
#include "driver/driver.h"
#include "format/format.h"

#include <cstdio>
#include <cstdlib>

// Ends the run with the given status after writing what the standard streams
// hold. Inside run_quillfold the run unwinds to it, so that every local object
// on the way is destroyed and the process may run again; a routine called
// outside a run ends the process as before.
void end_process(int status)
{
    hand_finished_output_to_stdio();
    std::fflush(stdout);
    std::fflush(stderr);
    if (run_in_progress)
        throw RunEnded{status};
    std::exit(status);
}
