#pragma once
#include <juce_core/juce_core.h>

/** One channel of a channel set as a VST3 plug-in sees it. */
struct SpeakerSlot
{
    juce::int32 channelType = 0; // juce::AudioChannelSet::ChannelType of this channel
    juce::int32 speakerBit = -1; // VST3 speaker bit (0..63), -1 for discrete, ambisonic and unmapped channels
    juce::String label;
};
