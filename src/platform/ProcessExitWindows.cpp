#include "platform/ProcessExit.h"

#include <windows.h>

#include <cstdio>

namespace
{
LONG WINAPI endWithTheExceptionCode(EXCEPTION_POINTERS* exception)
{
    TerminateProcess(GetCurrentProcess(), exception->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}
} // namespace

void exitProcessNow(int exitCode)
{
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), (UINT)exitCode);
    // TerminateProcess does not return for the calling process; this only tells the compiler so.
    ExitProcess((UINT)exitCode);
}

void endProcessOnCrash()
{
    // Windows' error reporting heeds the error mode; Wine starts its debugger, whose crash dialog waits for a
    // click, whatever the mode, unless a filter of the process's own ends it first.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(endWithTheExceptionCode);
}
