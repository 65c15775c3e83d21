#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Prepares the instance for 64-bit processing at 48000 Hz / 256 samples, processes 8 blocks of quiet noise
    (seed 99) through the 64-bit processBlock and returns whether every output sample was valid. The instance
    must report 64-bit support; it is left released and back in single precision.
    Message thread; the instance must not be processing anywhere else meanwhile. */
bool runDoublePrecisionTest(juce::AudioPluginInstance& instance);
