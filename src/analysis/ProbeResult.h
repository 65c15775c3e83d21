#pragma once

#include <juce_core/juce_core.h>

/** The outcome of one noise test (see runNoiseTest): one sample rate or one block size of the analysis. */
struct ProbeResult
{
    double value = 0.0; // sample rate in Hz; for a block-size result the block size in samples
    bool ok = false;
    double prepareMs = 0.0;
    double processAvgMicros = 0.0;
    double processMaxMicros = 0.0;
    int latencySamples = 0; // reported after the prepare
    juce::String text;      // "ok", "ok (output is silent)" or the failure text
};
