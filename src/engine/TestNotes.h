#pragma once
#include <juce_audio_basics/juce_audio_basics.h>

/** Adds the test notes that fall into one block to midi: a note-on (MIDI channel 1, note 60, velocity 100) at
    every whole second of rendered time and its note-off half a second later. The block covers the positions
    [position, position + numSamples) counted from the last prepare; samplesPerSecond is the integer rate.
    Rendering thread; allocates nothing when midi has room for a few events. */
void addTestNotes(juce::MidiBuffer& midi, juce::int64 position, int numSamples, int samplesPerSecond);
