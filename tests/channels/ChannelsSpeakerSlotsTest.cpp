/*
 * Checks how a JUCE channel set is turned into VST3 speaker positions: the slot list with bit,
 * label and channel type, the labels read off it, the bit of one channel type, the name of a bit,
 * the fixed layout table and the map from VST3 channel order back to JUCE channel indices. Named
 * catalogue formats are compared with hand-written label strings; ambisonic, discrete and mixed
 * sets are checked against their separate rules.
 */
#include "channels/FormatCatalogue.h"
#include "channels/SpeakerBits.h"
#include "channels/SpeakerSlots.h"
#include "channels/Vst3LayoutTable.h"
#include <gtest/gtest.h>

namespace
{
using Set = juce::AudioChannelSet;

// Labels in VST3 channel order of every named catalogue row, worked out from the VST3 speaker arrangements.
const std::pair<const char*, const char*> expectedLabels[] = {
    {"Mono", "M"},
    {"Stereo", "L R"},
    {"LCR", "L R C"},
    {"LRS", "L R Cs"},
    {"LCRS", "L R C Cs"},
    {"Quadraphonic", "L R Ls Rs"},
    {"5.0", "L R C Ls Rs"},
    {"5.1", "L R C Lfe Ls Rs"},
    {"6.0", "L R C Ls Rs Cs"},
    {"6.1", "L R C Lfe Ls Rs Cs"},
    {"6.0 Music", "L R Ls Rs Sl Sr"},
    {"6.1 Music", "L R Lfe Ls Rs Sl Sr"},
    {"7.0", "L R C Ls Rs Sl Sr"},
    {"7.1", "L R C Lfe Ls Rs Sl Sr"},
    {"7.0 SDDS", "L R C Ls Rs Lc Rc"},
    {"7.1 SDDS", "L R C Lfe Ls Rs Lc Rc"},
    {"Pentagonal", "L R C Lcs Rcs"},
    {"Hexagonal", "L R C Cs Lcs Rcs"},
    {"Octagonal", "L R C Ls Rs Cs Lw Rw"},
    {"5.0.2", "L R C Ls Rs Tsl Tsr"},
    {"5.1.2", "L R C Lfe Ls Rs Tsl Tsr"},
    {"5.0.4", "L R C Ls Rs Tfl Tfr Trl Trr"},
    {"5.1.4", "L R C Lfe Ls Rs Tfl Tfr Trl Trr"},
    {"7.0.2", "L R C Ls Rs Sl Sr Tsl Tsr"},
    {"7.1.2", "L R C Lfe Ls Rs Sl Sr Tsl Tsr"},
    {"7.0.4", "L R C Ls Rs Sl Sr Tfl Tfr Trl Trr"},
    {"7.1.4 (Atmos)", "L R C Lfe Ls Rs Sl Sr Tfl Tfr Trl Trr"},
    {"7.0.6", "L R C Ls Rs Sl Sr Tfl Tfr Trl Trr Tsl Tsr"},
    {"7.1.6", "L R C Lfe Ls Rs Sl Sr Tfl Tfr Trl Trr Tsl Tsr"},
    {"9.0.4", "L R C Ls Rs Sl Sr Tfl Tfr Trl Trr Lw Rw"},
    {"9.1.4", "L R C Lfe Ls Rs Sl Sr Tfl Tfr Trl Trr Lw Rw"},
    {"9.0.6", "L R C Ls Rs Sl Sr Tfl Tfr Trl Trr Tsl Tsr Lw Rw"},
    {"9.1.6 (Atmos)", "L R C Lfe Ls Rs Sl Sr Tfl Tfr Trl Trr Tsl Tsr Lw Rw"},
    {"9.0.4 ITU", "L R C Ls Rs Lc Rc Sl Sr Tfl Tfr Trl Trr"},
    {"9.1.4 ITU", "L R C Lfe Ls Rs Lc Rc Sl Sr Tfl Tfr Trl Trr"},
    {"9.0.6 ITU", "L R C Ls Rs Lc Rc Sl Sr Tfl Tfr Trl Trr Tsl Tsr"},
    {"9.1.6 ITU", "L R C Lfe Ls Rs Lc Rc Sl Sr Tfl Tfr Trl Trr Tsl Tsr"},
    {"CUBE 4+4", "L R Tfl Tfr Trl Trr Lcs Rcs"},
    {"22.2-like", "L R C Lfe Lc Rc Cs Sl Sr Tc Tfl Tfc Tfr Trl Trc Trr Lfe2 Tsl Tsr Lcs Rcs Lw Rw"},
};

// Labels joined by single spaces, e.g. stereo gives "L R".
juce::String labelsOf(const Set& set)
{
    return speakerLabelsOf(set).joinIntoString(" ");
}

// Keeps the given order of types, for sets that match no catalogue row.
Set setOf(std::initializer_list<Set::ChannelType> types)
{
    Set set;
    for (auto type : types)
        set.addChannel(type);
    return set;
}
} // namespace

TEST(ChannelsSpeakerSlots, NamedCatalogueRowsGetTheirVst3Labels)
{
    const auto catalogue = buildFormatCatalogue();
    size_t named = 0;

    for (const auto& row : catalogue)
    {
        // Skipping these keeps named in step with expectedLabels, whose entries follow catalogue
        // order.
        if (row.category == "Ambisonic" || row.category == "Discrete")
            continue;

        // Stops before reading past the array if the catalogue has more named rows; the check
        // after the loop catches fewer.
        ASSERT_LT(named, std::size(expectedLabels));
        EXPECT_EQ(row.name, expectedLabels[named].first);
        EXPECT_EQ(labelsOf(row.channels), expectedLabels[named].second) << row.name;
        ++named;
    }

    EXPECT_EQ(named, std::size(expectedLabels));
}

TEST(ChannelsSpeakerSlots, AmbisonicAndDiscreteRowsKeepJuceOrderWithoutSpeakers)
{
    for (const auto& row : buildFormatCatalogue())
    {
        if (row.category != "Ambisonic" && row.category != "Discrete")
            continue;

        const auto slots = speakerSlotsOf(row.channels);
        ASSERT_EQ((int)slots.size(), row.channels.size()) << row.name;

        for (size_t i = 0; i < slots.size(); ++i)
        {
            // Ambisonic labels count from ACN0, discrete ones from Ch1, so the third slot is ACN2
            // or Ch3.
            const auto expected =
                row.category == "Ambisonic" ? "ACN" + juce::String((int)i) : "Ch" + juce::String((int)i + 1);
            EXPECT_EQ(slots[i].label, expected) << row.name;
            // -1 marks a slot with no speaker bit; each slot keeps the set's own channel type at
            // the same index, so the order is unchanged.
            EXPECT_EQ(slots[i].speakerBit, -1) << row.name;
            EXPECT_EQ(slots[i].channelType, row.channels.getTypeOfChannel((int)i)) << row.name;
        }
    }
}

TEST(ChannelsSpeakerSlots, EdgeCasesOfTheMappingRules)
{
    // Mono is the VST3 M speaker; centre among other channels is C.
    const auto mono = speakerSlotsOf(Set::mono());
    ASSERT_EQ(mono.size(), 1u);
    // A lone centre is the mono speaker at bit 19; the same type beside others is bit 2, labelled
    // C.
    EXPECT_EQ(mono[0].speakerBit, 19);
    EXPECT_EQ(mono[0].label, "M");
    EXPECT_EQ(speakerBitOf(Set::centre, setOf({Set::centre, Set::topMiddle})), 2);
    EXPECT_EQ(labelsOf(setOf({Set::centre, Set::topMiddle})), "C Tc");

    // The 7.1 table row puts the rear pair on Ls/Rs; pentagonal matches no row and keeps Lcs/Rcs.
    const auto sevenOne = speakerSlotsOf(Set::create7point1());
    ASSERT_EQ(sevenOne.size(), 8u);
    // JUCE lists 7.1's side pair before its rear pair; slots follow VST3 order, so slot 4 is the
    // rear left channel labelled Ls and slot 6 the side left labelled Sl.
    EXPECT_EQ(sevenOne[4].channelType, Set::leftSurroundRear);
    EXPECT_EQ(sevenOne[4].label, "Ls");
    EXPECT_EQ(sevenOne[6].channelType, Set::leftSurroundSide);
    EXPECT_EQ(sevenOne[6].label, "Sl");
    const auto pentagonal = speakerSlotsOf(Set::pentagonal());
    // Pentagonal's rear left keeps its own bit 26, Lcs, instead of the Ls bit.
    EXPECT_EQ(pentagonal[3].channelType, Set::leftSurroundRear);
    EXPECT_EQ(pentagonal[3].speakerBit, 26);
    EXPECT_EQ(pentagonal[3].label, "Lcs");

    // Ambisonic types in a set that is not a full ambisonic set have no speaker: "?" first, in type order.
    const auto partial = speakerSlotsOf(setOf({Set::left, Set::ambisonicACN1, Set::ambisonicACN0}));
    ASSERT_EQ(partial.size(), 3u);
    // Slots without a speaker move to the front in type order, so {L, ACN1, ACN0} becomes ACN0,
    // ACN1, L.
    EXPECT_EQ(partial[0].channelType, Set::ambisonicACN0);
    EXPECT_EQ(partial[1].channelType, Set::ambisonicACN1);
    EXPECT_EQ(labelsOf(setOf({Set::left, Set::ambisonicACN1, Set::ambisonicACN0})), "? ? L");
    EXPECT_EQ(labelsOf(setOf({Set::ambisonicACN0, Set::ambisonicACN1})), "? ?");

    // Order 0 is a full ambisonic set too; an empty set has no slots.
    EXPECT_EQ(labelsOf(Set::ambisonic(0)), "ACN0");
    EXPECT_TRUE(speakerSlotsOf(Set::disabled()).empty());

    // JUCE's own discrete sets outside the catalogue follow the discrete rule.
    EXPECT_EQ(labelsOf(Set::discreteChannels(5)), "Ch1 Ch2 Ch3 Ch4 Ch5");
}

TEST(ChannelsSpeakerSlots, SpeakerLabelOfNamesEveryBit)
{
    const std::pair<int, const char*> cases[] = {
        {0, "L"},      {2, "C"},    {3, "Lfe"},  {18, "Lfe2"},  {19, "M"},   {20, "bit20"},
        {23, "bit23"}, {24, "Tsl"}, {26, "Lcs"}, {31, "Pl"},    {37, "Brr"}, {38, "bit38"},
        {45, "bit45"}, {59, "Lw"},  {60, "Rw"},  {63, "bit63"}, {-1, ""},
    };

    // Bits with no name read as bitN, and -1 reads as empty.
    for (auto [bit, label] : cases)
        EXPECT_EQ(speakerLabelOf(bit), label) << bit;

    // Ambisonic, discrete and unknown types have no speaker bit, even inside sets of their own
    // kind.
    EXPECT_EQ(speakerBitOf(Set::ambisonicACN0, Set::ambisonic(1)), -1);
    EXPECT_EQ(speakerBitOf(Set::discreteChannel0, Set::discreteChannels(1)), -1);
    EXPECT_EQ(speakerBitOf(Set::unknown, Set::stereo()), -1);
}

TEST(ChannelsSpeakerSlots, LayoutTableRowsAreConsistent)
{
    const auto& rows = Vst3LayoutTable::rows();
    // Set bits of the arrangement, the channel-order list and the JUCE set must agree in count,
    // and find must map each row's set back to that same row.
    ASSERT_EQ(rows.size(), 32u);

    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows[i];
        EXPECT_EQ(juce::BigInteger((juce::int64)row.arrangement).countNumberOfSetBits(),
                  (int)row.channelOrder.size())
            << "row " << i + 1;
        EXPECT_EQ(row.channels.size(), (int)row.channelOrder.size()) << "row " << i + 1;
        EXPECT_EQ(Vst3LayoutTable::find(row.channels), &row) << "row " << i + 1;
    }
}

TEST(ChannelsSpeakerSlots, VstChannelMapFollowsTheSlots)
{
    const auto identity = []
    {
        // Entries past the set's channels are expected to keep their own index.
        std::array<int, 64> map{};
        for (int i = 0; i < 64; ++i)
            map[(size_t)i] = i;
        return map;
    }();

    // Read as VST3 position to JUCE channel: positions 4 and 5 take JUCE channels 6 and 7, the
    // rear pair, and positions 6 and 7 take the side pair at 4 and 5.
    const auto sevenOne = vstChannelMapOf(Set::create7point1(), 8);
    const std::array<int, 8> expectedStart{0, 1, 2, 3, 6, 7, 4, 5};
    EXPECT_TRUE(std::equal(expectedStart.begin(), expectedStart.end(), sevenOne.begin()));
    EXPECT_TRUE(std::equal(sevenOne.begin() + 8, sevenOne.end(), identity.begin() + 8));

    // The fixed mapping sorts by bit: 22.2-like moves Tsl/Tsr (JUCE 21, 22) before the rear and wide pairs.
    const auto twentyTwo = buildFormatCatalogue()[38];
    ASSERT_EQ(twentyTwo.name, "22.2-like");
    const auto twentyTwoMap = vstChannelMapOf(twentyTwo.channels, 23);
    const std::array<int, 23> twentyTwoStart{0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                             12, 13, 14, 15, 16, 21, 22, 17, 18, 19, 20};
    EXPECT_TRUE(std::equal(twentyTwoStart.begin(), twentyTwoStart.end(), twentyTwoMap.begin()));

    // Channels without a speaker come first.
    const auto partial = vstChannelMapOf(setOf({Set::left, Set::ambisonicACN0, Set::ambisonicACN1}), 3);
    // JUCE channels 1 and 2, ACN0 and ACN1, come first, then left from channel 0.
    EXPECT_EQ(partial[0], 1);
    EXPECT_EQ(partial[1], 2);
    EXPECT_EQ(partial[2], 0);

    // A count of 6 for the 8-channel 7.1 set, and an empty set with count 0, both give the
    // identity map.
    EXPECT_TRUE(vstChannelMapOf(Set::create7point1(), 6) == identity);
    EXPECT_TRUE(vstChannelMapOf(Set::disabled(), 0) == identity);
}
