#pragma once

#include "analysis/OutputScan.h"
#include "instance/SetUps.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

/** One instance answering the measurement's signals: prepared at the measurement's rate in blocks of 256,
    fed one block at a time and its main output kept channel by channel. A plug-in without a main input gets
    the Audio Test's MIDI test notes instead. Every output sample is checked like the analysis's (OutputScan).

    Message thread; the instance must not be processing anywhere else meanwhile. */
class ResponseRun
{
public:
    static constexpr int blockSize = referenceSetUp.blockSize;

    /** The input sample at an index counted from the last restart. */
    using Signal = std::function<double(long long index)>;

    ResponseRun(juce::AudioPluginInstance& instance, double sampleRate);
    ~ResponseRun();

    ResponseRun(const ResponseRun&) = delete;
    ResponseRun& operator=(const ResponseRun&) = delete;

    /** Prepares the instance again, so the next signal finds it at rest, and forgets the recording and the
        scan. */
    void restart();

    /** Processes one block of `signal`: into the first main input channel only, or into all of them. */
    void processBlock(const Signal& signal, bool everyInput);

    int mainInputs() const { return inputs; }
    int mainOutputs() const { return outputs; }
    double rate() const { return sampleRate; }
    long long position() const { return processed; }
    const OutputScan& scan() const { return outputScan; }

    /** Forgets the samples recorded so far; the position goes on. */
    void clearRecording();

    /** Every main output sample since the last restart or clearRecording(), per channel. */
    const std::vector<std::vector<double>>& recording() const { return recorded; }

private:
    juce::AudioPluginInstance& instance;
    const double sampleRate;
    int inputs = 0;
    int outputs = 0;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    OutputScan outputScan;
    std::vector<std::vector<double>> recorded;
    long long processed = 0;
};
