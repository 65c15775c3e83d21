#pragma once

#include <juce_core/juce_core.h>

#include <vector>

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

    // The output from the reported latency on: the first `recordedFrames` frames of every output channel, one
    // channel after the other (empty when the plug-in has no output or the test ended before the latency).
    std::vector<float> output;
    int outputChannels = 0;
    int recordedFrames = 0;
    // Every recorded sample of every channel the plug-in has both as input and as output equals the input
    // it was fed, to the last bit, while the plug-in's bypass (if it has one) is off.
    bool passesInputThrough = false;
    // The largest |output - input| over those samples, under the same conditions; -1 when not measured (no
    // channel both ways, the bypass on, invalid output or a recording cut short).
    double largestInputDifference = -1.0;
    bool bypassed = false; // the plug-in's own bypass parameter was on
    bool onFresh = false;  // run on an instance created for this test alone
};
