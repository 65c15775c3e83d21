#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The number of channels of all enabled buses of one direction in the processor's current layout (a disabled
    bus counts 0). Message thread, while the processor is not processing elsewhere. */
int countEnabledChannels(const juce::AudioProcessor& processor, bool isInput);
