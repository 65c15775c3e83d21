/*
 * Translates between JUCE channel types and VST3 speaker bit positions, and from a bit to its
 * short label. Both directions rest on fixed tables with no state. speakerBitOf serves sets that
 * have no arrangement row, and speakerLabelOf names both slots and table columns.
 */
#include "channels/SpeakerBits.h"

#include <utility>

juce::int32 speakerBitOf(juce::AudioChannelSet::ChannelType type, const juce::AudioChannelSet& set)
{
    using Set = juce::AudioChannelSet;

    // Every type with a speaker bit; the rest (ambisonic, discrete, unknown) have none.
    static const std::pair<Set::ChannelType, juce::int32> bits[] = {
        {Set::left, 0},
        {Set::right, 1},
        {Set::LFE, 3},
        {Set::leftSurround, 4},
        {Set::rightSurround, 5},
        {Set::leftCentre, 6},
        {Set::rightCentre, 7},
        {Set::centreSurround, 8},
        {Set::leftSurroundSide, 9},
        {Set::rightSurroundSide, 10},
        {Set::topMiddle, 11},
        {Set::topFrontLeft, 12},
        {Set::topFrontCentre, 13},
        {Set::topFrontRight, 14},
        {Set::topRearLeft, 15},
        {Set::topRearCentre, 16},
        {Set::topRearRight, 17},
        {Set::LFE2, 18},
        {Set::topSideLeft, 24},
        {Set::topSideRight, 25},
        {Set::leftSurroundRear, 26},
        {Set::rightSurroundRear, 27},
        {Set::bottomFrontLeft, 28},
        {Set::bottomFrontCentre, 29},
        {Set::bottomFrontRight, 30},
        {Set::proximityLeft, 31},
        {Set::proximityRight, 32},
        {Set::bottomSideLeft, 33},
        {Set::bottomSideRight, 34},
        {Set::bottomRearLeft, 35},
        {Set::bottomRearCentre, 36},
        {Set::bottomRearRight, 37},
        {Set::wideLeft, 59},
        {Set::wideRight, 60},
    };

    // Centre is the only type whose bit depends on the set: a set that is exactly mono gives 19,
    // labelled "M", and any other set gives 2, labelled "C". Example: centre in LCR gives 2.
    if (type == Set::centre)
        return set == Set::mono() ? 19 : 2;

    // Linear search; types missing from the table, such as ambisonic or discrete channels, fall
    // through to -1.
    for (const auto& [channelType, bit] : bits)
        if (channelType == type)
            return bit;

    return -1;
}

// Every bit that speakerBitOf can return, including 2 and 19 for centre, has a fixed label here.
juce::String speakerLabelOf(juce::int32 speakerBit)
{
    switch (speakerBit)
    {
    case 0:
        return "L";
    case 1:
        return "R";
    case 2:
        return "C";
    case 3:
        return "Lfe";
    case 4:
        return "Ls";
    case 5:
        return "Rs";
    case 6:
        return "Lc";
    case 7:
        return "Rc";
    case 8:
        return "Cs";
    case 9:
        return "Sl";
    case 10:
        return "Sr";
    case 11:
        return "Tc";
    case 12:
        return "Tfl";
    case 13:
        return "Tfc";
    case 14:
        return "Tfr";
    case 15:
        return "Trl";
    case 16:
        return "Trc";
    case 17:
        return "Trr";
    case 18:
        return "Lfe2";
    case 19:
        return "M";
    case 24:
        return "Tsl";
    case 25:
        return "Tsr";
    case 26:
        return "Lcs";
    case 27:
        return "Rcs";
    case 28:
        return "Bfl";
    case 29:
        return "Bfc";
    case 30:
        return "Bfr";
    case 31:
        return "Pl";
    case 32:
        return "Pr";
    case 33:
        return "Bsl";
    case 34:
        return "Bsr";
    case 35:
        return "Brl";
    case 36:
        return "Brc";
    case 37:
        return "Brr";
    case 59:
        return "Lw";
    case 60:
        return "Rw";
    default:
        // An unlisted bit comes out as, for example, "bit20". A negative bit, the unmapped marker,
        // gives an empty string.
        return speakerBit < 0 ? juce::String() : "bit" + juce::String(speakerBit);
    }
}
