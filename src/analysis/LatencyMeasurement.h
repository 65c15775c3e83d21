#pragma once
#include "analysis/LatencyResult.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** Measures a plug-in's latency on an instance of its own: one impulse of 0.5 on every main input channel at
    sample 0 (and, for an instrument or a plug-in that takes MIDI, a note-on C4), then the output of the main
    bus is followed sample by sample until it has been heard and more than 4096 samples have been seen, or
    until max(32768, 8 × block size) samples. The latency is the first sample within 20 dB of the loudest.

    Synchronous, message thread: it blocks for at most the observation limit's worth of processing. */
namespace LatencyMeasurement
{
constexpr float impulseLevel = 0.5f;
constexpr int noteChannel = 1;
constexpr int noteNumber = 60; // C4
constexpr juce::uint8 noteVelocity = 110;
constexpr int minimumObservedSamples = 32768;
constexpr float heardLevel = 0.0001f;
constexpr int stopAfterSamples = 4096;
constexpr float silenceLevel = 0.00001f;
constexpr float measuredShareOfPeak = 0.1f; // -20 dB
constexpr int minimumBlockSize = 64;

/** How many samples are followed at most for this block size. */
int observationLimit(int blockSize);

/** The block size a measurement uses when the engine runs at `engineBlockSize` (raised to 64). */
int blockSizeFor(int engineBlockSize);
} // namespace LatencyMeasurement

/** Creates a second instance of the described plug-in (released through the graveyard), sets its main buses
    to `inSet` / `outSet` where it has them and they are not empty, and measures it. The failure to create one
    gives "cannot create a second instance: " and the format's error. */
LatencyResult measureLatency(juce::AudioPluginFormatManager& formatManager,
                             const juce::PluginDescription& description, double sampleRate, int blockSize,
                             const juce::AudioChannelSet& inSet, const juce::AudioChannelSet& outSet);

/** The same measurement on an instance the caller owns and nobody else uses meanwhile; it is prepared, run
   and released here. */
LatencyResult measureLatencyOf(juce::AudioPluginInstance& instance, double sampleRate, int blockSize,
                               const juce::AudioChannelSet& inSet, const juce::AudioChannelSet& outSet);
