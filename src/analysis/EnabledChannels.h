#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The number of channels of all enabled buses of one direction in the processor's current layout (a disabled
    bus counts 0). Message thread, while the processor is not processing elsewhere. */
int countEnabledChannels(const juce::AudioProcessor& processor, bool isInput);

/** The channels of the first bus of one direction when it is enabled, else 0. */
int mainBusChannels(const juce::AudioProcessor& processor, bool isInput);

/** Sets the main buses to `inSet` / `outSet` where the plug-in has them and the set is not disabled; a
   plug-in that refuses keeps its own layout. Message thread, while the instance is not processing. */
void applyMainLayouts(juce::AudioPluginInstance& instance, const juce::AudioChannelSet& inSet,
                      const juce::AudioChannelSet& outSet);
