#pragma once
#include <juce_audio_basics/juce_audio_basics.h>
#include <vector>

/** The known VST3 speaker arrangements with the order in which JUCE lists their channels: position k of a
   row's channel order carries the speaker of the k-th lowest set bit of its arrangement. Built once on first
   use (thread-safe static initialisation) and read-only afterwards, so any thread may read it. */
class Vst3LayoutTable
{
public:
    struct Row
    {
        juce::uint64 arrangement = 0;
        std::vector<juce::AudioChannelSet::ChannelType> channelOrder;
        juce::AudioChannelSet channels; // channelOrder taken as a set
    };

    /** All 32 rows, in search order. */
    static const std::vector<Row>& rows();

    /** The first row whose channels equal the set, or nullptr. */
    static const Row* find(const juce::AudioChannelSet& set);
};
