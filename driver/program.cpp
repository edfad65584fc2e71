// The executable's entry point.
#include "driver/driver.h"

#include <cstdio>

int main(int argc, char** argv)
{
    int status = run_quillfold(argc, argv);
    std::fflush(stdout);
    return status;
}
