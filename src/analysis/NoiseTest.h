#pragma once

#include "analysis/ProbeResult.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** Prepares the instance for the rate and block size, feeds it blocks of quiet noise (seed 1234, so every
   call feeds the same noise), times each processBlock and checks every sample of the work buffer for NaN,
   infinity and huge values. The instance may be prepared or not on entry and is released on return. Message
   thread; the instance must not be processing anywhere else meanwhile. */
ProbeResult runNoiseTest(juce::AudioPluginInstance& instance, double sampleRate, int blockSize);
