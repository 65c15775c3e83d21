#include "channels/SpeakerBits.h"

juce::int32 speakerBitOf(juce::AudioChannelSet::ChannelType type, const juce::AudioChannelSet& set)
{
    using Set = juce::AudioChannelSet;

    switch (type)
    {
    case Set::left:
        return 0;
    case Set::right:
        return 1;
    case Set::centre:
        return set == Set::mono() ? 19 : 2;
    case Set::LFE:
        return 3;
    case Set::leftSurround:
        return 4;
    case Set::rightSurround:
        return 5;
    case Set::leftCentre:
        return 6;
    case Set::rightCentre:
        return 7;
    case Set::centreSurround:
        return 8;
    case Set::leftSurroundSide:
        return 9;
    case Set::rightSurroundSide:
        return 10;
    case Set::topMiddle:
        return 11;
    case Set::topFrontLeft:
        return 12;
    case Set::topFrontCentre:
        return 13;
    case Set::topFrontRight:
        return 14;
    case Set::topRearLeft:
        return 15;
    case Set::topRearCentre:
        return 16;
    case Set::topRearRight:
        return 17;
    case Set::LFE2:
        return 18;
    case Set::topSideLeft:
        return 24;
    case Set::topSideRight:
        return 25;
    case Set::leftSurroundRear:
        return 26;
    case Set::rightSurroundRear:
        return 27;
    case Set::bottomFrontLeft:
        return 28;
    case Set::bottomFrontCentre:
        return 29;
    case Set::bottomFrontRight:
        return 30;
    case Set::proximityLeft:
        return 31;
    case Set::proximityRight:
        return 32;
    case Set::bottomSideLeft:
        return 33;
    case Set::bottomSideRight:
        return 34;
    case Set::bottomRearLeft:
        return 35;
    case Set::bottomRearCentre:
        return 36;
    case Set::bottomRearRight:
        return 37;
    case Set::wideLeft:
        return 59;
    case Set::wideRight:
        return 60;
    default:
        return -1;
    }
}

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
        return speakerBit < 0 ? juce::String() : "bit" + juce::String(speakerBit);
    }
}
