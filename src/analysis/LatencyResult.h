#pragma once
#include <juce_core/juce_core.h>

/** The outcome of one latency measurement: where the output first came within 20 dB of its loudest sample,
    and where the loudest sample was, in samples from the start of the impulse (or note-on); or, when `ok` is
    false, why nothing was measured (`detail`). */
struct LatencyResult
{
    bool ok = false;
    int measuredSamples = -1;
    int peakSamples = -1;
    juce::String detail;
};
