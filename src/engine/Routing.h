#pragma once
#include <vector>

/** The connections of the node canvas. Never changed once published to the audio thread; every change on the
    canvas publishes a new one. Outer vectors may be shorter than the port counts (nothing connected there)
   and indices beyond the current port counts are skipped when rendering. */
struct Routing
{
    std::vector<std::vector<int>> vstInSources;     // entry k: source ports summed into VST IN port k
    std::vector<std::vector<int>> deviceOutSources; // entry j: VST OUT ports summed into device output j
};
