#include "platform/ProcessExit.h"

#include <windows.h>

#include <cstdio>

void exitProcessNow(int exitCode)
{
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), (UINT)exitCode);
    // TerminateProcess does not return for the calling process; this only tells the compiler so.
    ExitProcess((UINT)exitCode);
}
