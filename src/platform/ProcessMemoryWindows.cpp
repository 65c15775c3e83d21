/*
 * Reads this process's private bytes and working set from Windows and converts both to MB, giving
 * zeros when the call fails.
 */
#include "platform/ProcessMemory.h"

#include <windows.h>

#include <psapi.h>

ProcessMemory readProcessMemory()
{
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof(counters);

    // The extended struct goes in through the base pointer type with its full size, so
    // PrivateUsage is filled too.
    if (!K32GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                                 sizeof(counters)))
        return {};

    constexpr double bytesPerMegabyte = 1024.0 * 1024.0;
    return {(double)counters.PrivateUsage / bytesPerMegabyte,
            (double)counters.WorkingSetSize / bytesPerMegabyte};
}
