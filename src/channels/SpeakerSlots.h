#pragma once
#include "channels/SpeakerSlot.h"
#include <array>
#include <juce_audio_basics/juce_audio_basics.h>
#include <vector>

/** How the channels of a JUCE channel set appear to a VST3 plug-in. Pure functions over read-only tables, any
    thread (the engine calls them while it prepares the plug-in, possibly on a device thread). */

/** One slot per channel, in VST3 channel order: discrete and ambisonic sets keep JUCE's order and are
   labelled Ch1.. / ACN0..; sets of a known arrangement follow Vst3LayoutTable; any other set uses the fixed
   mapping of speakerBitOf, sorted by speaker bit ("?" and bit -1 first). */
std::vector<SpeakerSlot> speakerSlotsOf(const juce::AudioChannelSet& set);

/** The labels of speakerSlotsOf, in the same order. */
juce::StringArray speakerLabelsOf(const juce::AudioChannelSet& set);

/** Entry i is the JUCE channel index that carries VST3 channel i. The identity when the set is empty or does
   not have exactly expectedChannels channels. */
std::array<int, 64> vstChannelMapOf(const juce::AudioChannelSet& set, int expectedChannels);
