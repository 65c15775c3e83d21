#pragma once
#include <juce_audio_basics/juce_audio_basics.h>

/** One candidate channel format: the set asked of a plug-in and how it is named and grouped. Copied freely.
 */
struct ChannelFormat
{
    juce::String name;     // display name, unique within the catalogue
    juce::String category; // "Basic", "Surround", "Immersive (Atmos / 3D)", "Ambisonic" or "Discrete"
    juce::AudioChannelSet channels;
};
