#include "platform/ProcessExit.h"

#include <cstdio>
#include <unistd.h>

void exitProcessNow(int exitCode)
{
    std::fflush(nullptr);
    _exit(exitCode);
}

void endProcessOnCrash()
{
    // The fatal signals' default action ends the process by the signal, which the parent's wait reports.
}
