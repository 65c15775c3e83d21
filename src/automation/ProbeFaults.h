#pragma once
#include <juce_core/juce_core.h>

class PluginProbe;

/** The faults a finished analysis found, one line each, in the order of the Info report: a sample rate or
   block size with invalid output (NaN, infinity, huge values) or a failed test, a failed re-prepare, and a
   failed 64-bit test of a plug-in that reports 64-bit support. Empty for a clean plug-in. Message thread. */
juce::StringArray probeFaults(const PluginProbe& probe);
