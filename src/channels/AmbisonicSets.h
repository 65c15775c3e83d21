#pragma once
#include <juce_audio_basics/juce_audio_basics.h>

/** Ambisonic channel sets of orders 0 to 7, (order + 1) squared channels, ACN 0 upwards.

    JUCE 7.0.5 names ambisonic channel types only up to ACN 35 (order 5) and asserts above that; its
   ambisonic() simply continues the numbering onto the following type values. These helpers build the same
   sets for every order up to 7 without tripping that assertion. Pure functions, any thread. */
juce::AudioChannelSet ambisonicSetOfOrder(int order);

/** The order (0..7) when the set is exactly the full ambisonic set of that order, else -1. */
int ambisonicOrderOf(const juce::AudioChannelSet& set);
