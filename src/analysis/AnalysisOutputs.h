#pragma once

#include "analysis/ProbeResult.h"
#include "instance/SetUps.h"

#include <vector>

/** What the analysis' fresh instances gave at its sample rates (each at 256 samples) and block sizes (each at
    48000 Hz), for the extra checks that judge those outputs against each other. */
struct AnalysisOutputs
{
    std::vector<ProbeResult> sampleRates;
    std::vector<ProbeResult> blockSizes;
    bool isEffect = false; // audio in and out, not an instrument: its input can come out unchanged
    int rateBlockSize = referenceSetUp.blockSize;     // the block size of the sample-rate cases
    double blockSizeRate = referenceSetUp.sampleRate; // the sample rate of the block-size cases
};
