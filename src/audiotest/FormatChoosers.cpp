/*
 * Drives a pair of choosers, a channel count and a format of that count, from a list of
 * FormatChoice entries. fill stores the list and the default set, lists each distinct count once
 * and picks one; refillFormats then lists the formats of the selected count, using index + 1 as
 * item id so selectedSet can map the chosen item back to its entry.
 */
#include "audiotest/FormatChoosers.h"

#include "look/LanguageTable.h"

#include <algorithm>
#include <set>

FormatChoosers::FormatChoosers()
{
    countChooser.setTextWhenNothingSelected(tr("(none)"));
    countChooser.setEnabled(false);
    formatChooser.setEnabled(false);
}

void FormatChoosers::fill(std::vector<FormatChoice> newChoices, const juce::AudioChannelSet& newDefaultSet)
{
    choices = std::move(newChoices);
    defaultSet = newDefaultSet;

    std::set<int> counts;
    for (const auto& choice : choices)
        counts.insert(choice.channelCount);

    countChooser.clear(juce::dontSendNotification);
    for (const auto count : counts)
        countChooser.addItem(juce::String(count) + " ch", count);

    countChooser.setEnabled(!counts.empty());
    countChooser.setTextWhenNothingSelected(tr("(none)"));

    if (!counts.empty())
    {
        // Prefers the default's count, e.g. 2 for a stereo default, else the smallest listed
        // count.
        const auto wanted = defaultSet.isDisabled() ? *counts.begin() : defaultSet.size();
        countChooser.setSelectedId(counts.count(wanted) > 0 ? wanted : *counts.begin(),
                                   juce::dontSendNotification);
    }

    refillFormats(defaultSet);
}

bool FormatChoosers::select(const juce::AudioChannelSet& set)
{
    if (!contains(set))
        return false;

    countChooser.setSelectedId(set.size(), juce::dontSendNotification);
    refillFormats(set);
    return true;
}

void FormatChoosers::refillFormats(const juce::AudioChannelSet& wanted)
{
    const auto count = countChooser.getSelectedId();
    formatChooser.clear(juce::dontSendNotification);
    auto selectedId = 0;

    for (size_t i = 0; i < choices.size(); ++i)
    {
        if (choices[i].channelCount != count)
            continue;

        const auto id = static_cast<int>(i) + 1;
        formatChooser.addItem(choices[i].name, id);

        // The first item of the count is taken, then replaced once by the first entry equal to
        // wanted; e.g. A and B both 2 ch with B wanted selects B.
        if (selectedId == 0 ||
            (choices[i].set == wanted && choices[static_cast<size_t>(selectedId - 1)].set != wanted))
            selectedId = id;
    }

    formatChooser.setEnabled(selectedId != 0);

    if (selectedId != 0)
        formatChooser.setSelectedId(selectedId, juce::dontSendNotification);
}

juce::AudioChannelSet FormatChoosers::selectedSet() const
{
    const auto id = formatChooser.getSelectedId();

    if (id >= 1 && static_cast<size_t>(id) <= choices.size())
        return choices[static_cast<size_t>(id - 1)].set;

    // Nothing selected falls back to the stored default set.
    return defaultSet;
}

bool FormatChoosers::contains(const juce::AudioChannelSet& set) const
{
    return std::any_of(choices.begin(), choices.end(),
                       [&set](const FormatChoice& c) { return c.set == set; });
}
