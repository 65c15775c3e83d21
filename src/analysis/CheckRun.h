#pragma once

#include "analysis/OutputScan.h"
#include "instance/SetUps.h"
#include "platform/RealtimeCallCounter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

/** One instance processing blocks for an extra check: prepared at 48000 Hz / 256 samples on construction and
    released on destruction. Every block is filled by the input, processed (32 bit) and scanned; an
    instrument also gets the Audio Test's MIDI test notes (a note-on at block 0 and at every second of the run
    after it, each released half a second later), so that it sounds while it is checked; with
    `record` every output sample (and every MIDI event the plug-in gives) is kept, block after block and
   within a block channel after channel. Message thread; the instance must not be processing anywhere else
   meanwhile. */
class CheckRun
{
public:
    static constexpr double sampleRate = referenceSetUp.sampleRate;
    static constexpr int blockSize = referenceSetUp.blockSize;

    /** Fills a block of input (every channel of the buffer); `block` counts from 0 for this run. */
    using Input = std::function<void(juce::AudioBuffer<float>& buffer, int block)>;

    CheckRun(juce::AudioPluginInstance& instance, bool record);
    ~CheckRun();

    CheckRun(const CheckRun&) = delete;
    CheckRun& operator=(const CheckRun&) = delete;

    /** Prepares the instance again (release, then prepare) and starts a new scan and recording. */
    void restart();

    /** Starts a new scan, recording and block count without preparing again. */
    void resetScan();

    void processBlock(const Input& input);
    void processBlocks(const Input& input, int count);

    /** Counts the allocations and blocking locks of each later processBlock call (RealtimeCallCounter). */
    void countCalls(bool on) { counting = on; }

    int blocksDone() const { return blocks; }
    int channels() const { return buffer.getNumChannels(); }
    const OutputScan& scan() const { return outputScan; }
    const std::vector<float>& recording() const { return recorded; }
    /** The MIDI the plug-in gave, when recording: per event its block, sample position and bytes. */
    const std::vector<juce::uint8>& midiRecording() const { return recordedMidi; }
    const RealtimeCallCounts& calls() const { return callCounts; }

private:
    void prepare();

    juce::AudioPluginInstance& instance;
    const bool record;
    const bool playsNotes;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    OutputScan outputScan;
    std::vector<float> recorded;
    std::vector<juce::uint8> recordedMidi;
    RealtimeCallCounts callCounts;
    bool counting = false;
    int blocks = 0;
};

/** Noise in [-amplitude, amplitude) from its own generator with that seed, for every channel of every block.
 */
CheckRun::Input noiseInput(float amplitude, juce::int64 seed);

/** Where two recordings of the same length first differ by more than `tolerance`, or -1; `largest` gets the
    largest difference. A NaN differs from anything but a NaN. */
long firstDifference(const std::vector<float>& a, const std::vector<float>& b, double tolerance,
                     double& largest);

/** " (first at block b, channel k, sample j: A vs B)" for a difference found at `index` of two recordings
    made with `channels` channels. */
juce::String describeDifference(const std::vector<float>& a, const std::vector<float>& b, long index,
                                int channels);
