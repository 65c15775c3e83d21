/*
 * Builds what one speaker table shows from the probe's layout results for one direction. It keeps
 * only the formats accepted on that side, inserts a heading row each time the category changes,
 * and gathers the speaker bits used into a sorted, duplicate-free column list. The other two
 * functions give each cell its VST3 channel number, and the text for sets that have no speaker
 * columns.
 */
#include "channels/SpeakerTableContent.h"

#include "channels/AmbisonicSets.h"
#include "channels/SpeakerSlots.h"
#include "look/LanguageTable.h"

#include <algorithm>

namespace
{
// A format accepted both ways on the input side reads "IN=OUT / IN only". The OUT-only answer is
// ignored there, and the IN-only answer on the output side.
juce::String acceptedAsText(const LayoutResult& result, int direction)
{
    juce::StringArray ways;

    if (result.inOutOk)
        ways.add("IN=OUT");

    if (direction == inputDirection && result.inOnlyOk)
        ways.add("IN only");

    if (direction == outputDirection && result.outOnlyOk)
        ways.add("OUT only");

    return ways.joinIntoString(" / ");
}

bool isShown(const LayoutResult& result, int direction)
{
    return result.inOutOk || (direction == inputDirection ? result.inOnlyOk : result.outOnlyOk);
}

// Every channel is a discrete one (an empty set counts as discrete), as for the speaker slots.
bool isDiscrete(const juce::AudioChannelSet& set)
{
    const auto types = set.getChannelTypes();
    return std::all_of(types.begin(), types.end(),
                       [](auto type) { return type >= juce::AudioChannelSet::discreteChannel0; });
}
} // namespace

SpeakerTableContent buildSpeakerTableContent(const std::vector<LayoutResult>& results, int direction)
{
    SpeakerTableContent content;
    juce::String lastCategory;

    for (const auto& result : results)
    {
        if (!isShown(result, direction))
            continue;

        // Headings follow changes only, so results that are not grouped by category would repeat a
        // heading.
        if (result.category != lastCategory)
        {
            lastCategory = result.category;
            content.rows.push_back({true, result.category, {}, {}, {}, {}});
        }

        content.rows.push_back(
            {false, {}, result.name, result.category, result.channels, acceptedAsText(result, direction)});

        // Slots with a negative bit get no column. The linear find keeps each bit once before the
        // final sort.
        for (const auto& slot : speakerSlotsOf(result.channels))
            if (slot.speakerBit >= 0 && std::find(content.columns.begin(), content.columns.end(),
                                                  slot.speakerBit) == content.columns.end())
                content.columns.push_back(slot.speakerBit);
    }

    std::sort(content.columns.begin(), content.columns.end());
    return content;
}

int vstChannelNumberOf(const juce::AudioChannelSet& set, int speakerBit)
{
    const auto slots = speakerSlotsOf(set);
    // Searching from the end picks the last slot with that bit. distance to rend is its index plus
    // one. With slot bits {a, b, c} and b wanted, the search stops one step from rbegin, the
    // distance is 2, and the result is channel 2. With no match, last equals rend and the result
    // is 0.
    const auto last = std::find_if(slots.rbegin(), slots.rend(),
                                   [speakerBit](const SpeakerSlot& s) { return s.speakerBit == speakerBit; });
    return static_cast<int>(std::distance(last, slots.rend()));
}

juce::String unpositionedSetText(const juce::AudioChannelSet& set)
{
    // The ambisonic test runs first, so a set passing both tests gets the ACN text. The last ACN
    // index is the channel count minus one.
    if (const auto order = ambisonicOrderOf(set); order >= 0)
        return "ACN 0 - " + juce::String(set.size() - 1) + "  (" + tr("order") + " " + juce::String(order) +
               ")";

    if (isDiscrete(set))
        return "Ch 1 - " + juce::String(set.size());

    return {};
}
