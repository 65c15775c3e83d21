/*
 * Adds the block's note-ons and note-offs at their sample offsets, walking the whole-second
 * boundaries of rendered time.
 */
#include "engine/TestNotes.h"

void addTestNotes(juce::MidiBuffer& midi, juce::int64 position, int numSamples, int samplesPerSecond)
{
    if (samplesPerSecond < 1 || numSamples < 1)
        return;

    const auto end = position + numSamples;
    const auto halfSecond = samplesPerSecond / 2;
    // Starts at the second at or before position, so that second's note-off still counts: at rate
    // 48000, position 47900 and 256 samples, the note-on lands at offset 100.
    for (auto second = position - position % samplesPerSecond; second < end; second += samplesPerSecond)
    {
        if (second >= position)
            midi.addEvent(juce::MidiMessage::noteOn(1, 60, (juce::uint8)100), (int)(second - position));
        const auto release = second + halfSecond;
        if (release >= position && release < end)
            midi.addEvent(juce::MidiMessage::noteOff(1, 60, (juce::uint8)0), (int)(release - position));
    }
}
