#include "platform/ProcessMemory.h"

ProcessMemory readProcessMemory()
{
    // The files in /proc report a size of 0, so they are read as a stream rather than by their length.
    juce::FileInputStream stream(juce::File("/proc/self/smaps_rollup"));

    if (!stream.openedOk())
        return {};

    return parseSmapsRollup(stream.readEntireStreamAsString());
}
