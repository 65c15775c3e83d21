#pragma once
#include "analysis/LatencyResult.h"

/** The texts of one latency measurement. `reportedSamples` is what the loaded instance reports; `sampleRate`
    turns samples into milliseconds (0 counts as 1). */

/** Milliseconds of `samples` at that rate. */
double latencyMilliseconds(int samples, double sampleRate);

/** The Performance tab's latency label (translated words). */
juce::String latencyLabelText(const LatencyResult& result, int reportedSamples, double sampleRate);

/** The [LATENCY] log line (English), ending with the rate and block size the measurement used. */
juce::String latencyLogText(const LatencyResult& result, int reportedSamples, double sampleRate,
                            int blockSize);
