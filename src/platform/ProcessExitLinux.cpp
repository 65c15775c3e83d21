#include "platform/ProcessExit.h"

#include <cstdio>
#include <unistd.h>

void exitProcessNow(int exitCode)
{
    std::fflush(nullptr);
    _exit(exitCode);
}
