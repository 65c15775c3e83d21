#pragma once
#include "audiotest/FormatChoice.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** The channel-count chooser and the format chooser of one side (IN or OUT) of the plug-in node, over the
    formats that side accepted. The owner listens to both choosers; everything here selects without
    notification. Message thread only. */
class FormatChoosers
{
public:
    FormatChoosers();

    /** Takes the side's list and default set, fills the count chooser and selects the default set's count (or
        the smallest), then the format chooser with the default set preferred. */
    void fill(std::vector<FormatChoice> newChoices, const juce::AudioChannelSet& newDefaultSet);

    /** Selects the set's count and refills the format chooser with the set preferred; false (and nothing
        changes) when the list lacks it. */
    bool select(const juce::AudioChannelSet& set);

    /** Refills the format chooser for the selected count, selecting `wanted` when it is among them, else the
        first format of that count. */
    void refillFormats(const juce::AudioChannelSet& wanted);

    /** The set of the selected format, or the default set when nothing valid is selected. */
    juce::AudioChannelSet selectedSet() const;

    bool contains(const juce::AudioChannelSet& set) const;

    juce::ComboBox countChooser;
    juce::ComboBox formatChooser;

private:
    std::vector<FormatChoice> choices;
    juce::AudioChannelSet defaultSet;
};
