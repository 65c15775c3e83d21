#pragma once

#include "analysis/ProbeResult.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The most frames of each output channel that a noise test records, from the reported latency on: twice the
    largest block size the analysis tries, so that what follows its first block is seen too. */
constexpr int noiseTestRecordedFrames = 8192;

enum class NoiseTestLength
{
    // As many blocks as the latency and its margin need (8 to 600); records the frames they give.
    analysis,
    // More blocks where needed (up to 1024) to record all of noiseTestRecordedFrames after the latency.
    wholeRecording
};

/** Prepares the instance for the rate and block size, feeds it blocks of quiet noise (seed 1234, drawn frame
   by frame, so that every call feeds the same stream of frames however it is cut into blocks), times each
   processBlock, checks every sample of the work buffer for NaN, infinity and huge values and records the
   first output frames after the latency. The instance may be prepared or not on entry and is released on
   return. Message thread; the instance must not be processing anywhere else meanwhile. */
ProbeResult runNoiseTest(juce::AudioPluginInstance& instance, double sampleRate, int blockSize,
                         NoiseTestLength length = NoiseTestLength::analysis);
