#pragma once
#include <juce_audio_basics/juce_audio_basics.h>

/** The fixed mapping of JUCE channel types to VST3 speaker bits, and the short label of each VST3 speaker
   bit. Pure functions, any thread. */

/** The VST3 speaker bit of one channel type within a set; centre is M (19) when the set is exactly mono, else
    C (2). -1 for ambisonic, discrete and unmapped types. */
juce::int32 speakerBitOf(juce::AudioChannelSet::ChannelType type, const juce::AudioChannelSet& set);

/** "L", "R", "Lfe", ... for the VST3 speaker bits; "bit" + index for any other bit; "" for a negative index.
 */
juce::String speakerLabelOf(juce::int32 speakerBit);
