#pragma once
#include "channels/LayoutResult.h"
#include "channels/SpeakerRow.h"

#include <vector>

/** What one speaker table shows: the accepted formats under their category headings, and the VST3 speaker
    bits that any of them uses, ascending. */
struct SpeakerTableContent
{
    std::vector<SpeakerRow> rows;
    std::vector<int> columns;
};

/** Which side of the plug-in a speaker table describes. */
enum SpeakerTableDirection
{
    inputDirection = 0,
    outputDirection = 1
};

/** The rows and columns for one direction, in the order of `results` (catalogue order). A format appears on
    the input side when accepted as IN=OUT or IN only, on the output side when accepted as IN=OUT or OUT
    only. */
SpeakerTableContent buildSpeakerTableContent(const std::vector<LayoutResult>& results, int direction);

/** The VST3 channel number (from 1) that carries that speaker in the set, 0 when the set has no such
    speaker. */
int vstChannelNumberOf(const juce::AudioChannelSet& set, int speakerBit);

/** The text that stands for a discrete or ambisonic set, whose channels have no speaker column: "Ch 1 - 8",
    "ACN 0 - 3  (order 1)" (with "order" through tr). Empty for any other set. Message thread. */
juce::String unpositionedSetText(const juce::AudioChannelSet& set);
