/*
 * Works out which channel of a JUCE set occupies each VST3 channel position, and under which
 * label. speakerSlotsOf takes one of three routes. Ambisonic and discrete sets keep JUCE order
 * with numbered labels. Sets found in Vst3LayoutTable follow the table's arrangement bits. All
 * others fall back to speakerBitOf, sorted by bit. vstChannelMapOf turns the slots into a
 * position-to-index map.
 */
#include "channels/SpeakerSlots.h"
#include "channels/AmbisonicSets.h"
#include "channels/SpeakerBits.h"
#include "channels/Vst3LayoutTable.h"
#include <algorithm>
#include <numeric>

namespace
{
using Set = juce::AudioChannelSet;

// True only if every type is at or above discreteChannel0; an empty set also counts as discrete.
bool isDiscreteSet(const Set& set)
{
    for (auto type : set.getChannelTypes())
        if (type < Set::discreteChannel0)
            return false;

    return true;
}

std::vector<SpeakerSlot> unpositionedSlots(const Set& set, bool ambisonic)
{
    std::vector<SpeakerSlot> slots;
    int index = 0;

    for (auto type : set.getChannelTypes())
    {
        // Ambisonic labels count from 0 (ACN0) and discrete labels from 1 (Ch1).
        slots.push_back({type, -1, ambisonic ? "ACN" + juce::String(index) : "Ch" + juce::String(index + 1)});
        ++index;
    }

    return slots;
}

std::vector<SpeakerSlot> slotsOfTableRow(const Vst3LayoutTable::Row& row)
{
    std::vector<SpeakerSlot> slots;
    int bit = -1;

    for (auto type : row.channelOrder)
    {
        // Advances to the next set bit of the arrangement for each type, so the n-th type in
        // channelOrder gets the n-th lowest set bit. Example: bits 0, 1 and 2 set with order L, R,
        // C gives L = 0, R = 1 and C = 2.
        do
            ++bit;
        while ((row.arrangement & (juce::uint64(1) << bit)) == 0);

        slots.push_back({type, bit, speakerLabelOf(bit)});
    }

    return slots;
}

std::vector<SpeakerSlot> slotsOfFixedMapping(const Set& set)
{
    std::vector<SpeakerSlot> slots;

    for (auto type : set.getChannelTypes())
    {
        const auto bit = speakerBitOf(type, set);
        slots.push_back({type, bit, bit < 0 ? juce::String("?") : speakerLabelOf(bit)});
    }

    // stable_sort keeps JUCE's order among equal bits, so several unmapped (-1) channels stay in
    // their original order, ahead of all mapped ones.
    std::stable_sort(slots.begin(), slots.end(),
                     [](const SpeakerSlot& a, const SpeakerSlot& b) { return a.speakerBit < b.speakerBit; });
    return slots;
}
} // namespace

std::vector<SpeakerSlot> speakerSlotsOf(const juce::AudioChannelSet& set)
{
    const bool ambisonic = ambisonicOrderOf(set) >= 0;

    if (ambisonic || isDiscreteSet(set))
        return unpositionedSlots(set, ambisonic);

    if (auto* row = Vst3LayoutTable::find(set))
        return slotsOfTableRow(*row);

    return slotsOfFixedMapping(set);
}

juce::StringArray speakerLabelsOf(const juce::AudioChannelSet& set)
{
    juce::StringArray labels;

    for (auto& slot : speakerSlotsOf(set))
        labels.add(slot.label);

    return labels;
}

std::array<int, 64> vstChannelMapOf(const juce::AudioChannelSet& set, int expectedChannels)
{
    std::array<int, 64> map;
    std::iota(map.begin(), map.end(), 0);

    // A disabled set or a channel-count mismatch returns the identity map unchanged.
    if (set.isDisabled() || set.size() != expectedChannels)
        return map;

    const auto slots = speakerSlotsOf(set);
    // Also capped at 64, so a set with more slots cannot write past the array.
    const auto count = std::min({expectedChannels, (int)slots.size(), (int)map.size()});

    for (int i = 0; i < count; ++i)
    {
        const auto position =
            set.getChannelIndexForType(static_cast<Set::ChannelType>(slots[(size_t)i].channelType));

        // A type not found in the set leaves entry i at i.
        if (position >= 0)
            map[(size_t)i] = position;
    }

    return map;
}
