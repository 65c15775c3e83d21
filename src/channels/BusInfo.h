#pragma once
#include <juce_audio_basics/juce_audio_basics.h>

/** One audio bus of the loaded plug-in, as collected when the analysis starts. */
struct BusInfo
{
    bool isInput = false;
    bool isMain = false;  // bus 0 of its direction
    bool enabled = false; // the bus's current layout has at least one channel
    juce::int32 index = 0;
    juce::int32 maxChannels = 0;      // JUCE's getMaxSupportedChannels(64)
    juce::String name;                // as the plug-in reports it
    juce::String supportedCounts;     // accepted channel counts 1..64 joined by ",", "-" when none
    juce::AudioChannelSet defaultSet; // the bus's default layout
};
