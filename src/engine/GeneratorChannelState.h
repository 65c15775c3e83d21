#pragma once
#include <juce_core/juce_core.h>

/** The running state of the test-signal generator for one channel. Reset to all zero (random re-seeded) by
    the engine's constructor and every prepare. */
struct GeneratorChannelState
{
    static constexpr juce::int64 seed = 2024;

    // Cycle position of the periodic waveforms and the sweep, in 2^-64 cycles: phase / 2^64 is the position
    // in [0, 1). A whole number of steps per cycle lands exactly on the half and the whole cycle, which a
    // double that adds 1/48 again and again does not.
    juce::uint64 phase = 0;
    double sweepPosition = 0.0;  // 0 <= position < 1: where the sweep is in its 5 s
    double impulseCounter = 0.0; // samples since the last impulse
    float pink[7] = {};          // the pink-noise filter's b0 .. b6
    juce::Random random{seed};
};
