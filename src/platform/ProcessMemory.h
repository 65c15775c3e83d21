#pragma once
#include <juce_core/juce_core.h>

/** Memory counters of this process in MB (2^20 bytes); both 0 when the system does not report them. Linux
    reads /proc/self/smaps_rollup, Windows K32GetProcessMemoryInfo (private bytes and working set). */
struct ProcessMemory
{
    double privateMb = 0.0;    // memory only this process uses: private pages plus swapped-out pages
    double workingSetMb = 0.0; // resident memory
};

/** Reads the counters of the current process. Any thread. */
ProcessMemory readProcessMemory();

/** Builds the counters from the text of /proc/<pid>/smaps_rollup (private = Private_Clean + Private_Dirty +
   Swap, working set = Rss); counters the text lacks count as 0. */
ProcessMemory parseSmapsRollup(const juce::String& text);
