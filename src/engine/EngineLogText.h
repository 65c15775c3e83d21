#pragma once
#include "engine/Routing.h"

#include <juce_core/juce_core.h>

/** The texts of the engine's session-log lines. Pure functions, any thread. */

/** The NODES line: "connections:" and " src<s>->vstIn<k>" for every source patched into a VST IN port, then
    " vstOut<v>->devOut<j>" for every VST OUT port patched to a device output (all counted from 1), or
    " (none)". */
juce::String routingLogText(const Routing& routing);

/** The MUTESOLO line: "VST IN 3: mute on, solo off" (channel counted from 0, shown from 1). */
juce::String muteSoloLogText(bool isIn, int channel, bool mute, bool solo);

/** The ENGINE line (and the page's message) when stopping offline mode left the plug-in inside processBlock:
    "The plug-in did not return from processBlock for 2.0 s: ..." with the seconds it has been inside. */
juce::String stuckPluginText(double seconds);
