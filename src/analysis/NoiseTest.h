#pragma once

#include "analysis/ProbeResult.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** Frames of each output channel that a noise test records, from the reported latency on: twice the largest
    block size the analysis tries, so that what follows its first block is seen too. */
constexpr int noiseTestRecordedFrames = 8192;

/** Prepares the instance for the rate and block size, feeds it blocks of quiet noise (seed 1234, drawn frame
   by frame, so that every call feeds the same stream of frames however it is cut into blocks), times each
   processBlock, checks every sample of the work buffer for NaN, infinity and huge values and records the
   first output frames after the latency. The instance may be prepared or not on entry and is released on
   return. Message thread; the instance must not be processing anywhere else meanwhile. */
ProbeResult runNoiseTest(juce::AudioPluginInstance& instance, double sampleRate, int blockSize);
