#pragma once
#include <juce_audio_basics/juce_audio_basics.h>

/** The plug-in's answers for one catalogue format. */
struct LayoutResult
{
    juce::String name;
    juce::String category;
    juce::AudioChannelSet channels;
    bool inOutOk = false;   // the set on the main input and the main output at once
    bool inOnlyOk = false;  // the set on the main input, outputs as by default
    bool outOnlyOk = false; // the set on the main output, inputs as by default
};
