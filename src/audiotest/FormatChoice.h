#pragma once
#include "channels/LayoutResult.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** One entry of the IN or OUT channel-format list of the Audio Test tab. */
struct FormatChoice
{
    juce::String name; // the catalogue's format name
    juce::AudioChannelSet set;
    int channelCount = 0;
};

/** The formats one side accepted in the analysis (IN: "IN = OUT" or "IN only" yes; OUT: "IN = OUT" or "OUT
    only" yes), in probe order; the side's default set is appended when it is not empty and missing, and the
    list is then sorted stably by channel count. Pure; any thread. */
std::vector<FormatChoice> buildFormatChoices(const std::vector<LayoutResult>& results, bool isIn,
                                             const juce::AudioChannelSet& defaultSet);
