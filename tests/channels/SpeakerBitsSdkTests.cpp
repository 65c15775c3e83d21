#include "channels/SpeakerBits.h"
#include "channels/Vst3LayoutTable.h"

#include <pluginterfaces/vst/vstspeaker.h>

#include <gtest/gtest.h>

#include <map>

// The program's speaker bits and labels are the VST3 SDK's, written out once: a wrong bit in the table reads
// as another speaker's label here. Three labels are spelt the program's own way, the SDK's Ambisonic channel
// bits are plain bits to the program, and the wide pair is newer than the SDK JUCE carries.
TEST(SpeakerBits, AreTheVst3SdkSpeakers)
{
    const std::map<juce::String, juce::String> ownSpelling{{"LFE", "Lfe"}, {"S", "Cs"}, {"LFE2", "Lfe2"}};
    const std::map<int, juce::String> newerThanTheSdk{{59, "Lw"}, {60, "Rw"}};

    for (int bit = 0; bit < 64; ++bit)
    {
        const juce::String sdk =
            Steinberg::Vst::SpeakerArr::getSpeakerShortName(Steinberg::Vst::SpeakerArrangement(1) << bit, 0);
        const auto own = ownSpelling.find(sdk);
        const auto expected = sdk.isEmpty() && newerThanTheSdk.count(bit) > 0   ? newerThanTheSdk.at(bit)
                              : sdk.isEmpty() || sdk.containsOnly("0123456789") ? "bit" + juce::String(bit)
                              : own != ownSpelling.end()                        ? own->second
                                                                                : sdk;

        EXPECT_EQ(speakerLabelOf(bit), expected) << "bit " << bit << ", the SDK's " << sdk;
    }
}

// A VST3 bus carries the speaker of the k-th lowest set bit of its arrangement on channel k. JUCE's sets
// without Ls/Rs (its 7.0 and 7.1) put their rear pair on the Ls/Rs bits.
TEST(Vst3LayoutTable, EveryArrangementIsTheSpeakerBitsOfItsChannelsInOrder)
{
    using Set = juce::AudioChannelSet;

    for (const auto& row : Vst3LayoutTable::rows())
    {
        juce::uint64 mask = 0;
        int lastBit = -1;
        const bool rearOnSurroundBits = !row.channels.getChannelTypes().contains(Set::leftSurround);

        for (const auto type : row.channelOrder)
        {
            const auto bit = rearOnSurroundBits && type == Set::leftSurroundRear ? 4
                             : rearOnSurroundBits && type == Set::rightSurroundRear
                                 ? 5
                                 : speakerBitOf(type, row.channels);
            ASSERT_GT(bit, lastBit) << row.channels.getDescription();
            mask |= juce::uint64(1) << bit;
            lastBit = bit;
        }

        EXPECT_EQ(mask, row.arrangement) << row.channels.getDescription();
    }
}
