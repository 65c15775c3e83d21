#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Checks output blocks sample by sample, in channel order and within a channel in sample order, and keeps
    where the first invalid sample (NaN, infinity, beyond the analysis's limit) and the first subnormal one
    were. Any thread; one scan belongs to one caller. */
class OutputScan
{
public:
    /** Looks at every sample of every channel of one block; `block` counts from 0. */
    void scan(const juce::AudioBuffer<float>& buffer, int block);

    bool valid() const { return invalidSamples == 0; }
    long invalidCount() const { return invalidSamples; }
    long subnormalCount() const { return subnormalSamples; }

    /** " (first at block b, channel k, sample j: V)", channels counted from 1, as the noise test writes it;
        empty while every sample was valid. */
    const juce::String& firstInvalid() const { return firstInvalidText; }

    /** The same for the first subnormal sample; empty when there was none. */
    const juce::String& firstSubnormal() const { return firstSubnormalText; }

    /** " (first at block b, channel k, sample j: V)" for a sample. */
    static juce::String describe(int block, int channel, int sample, float value);

private:
    long invalidSamples = 0;
    long subnormalSamples = 0;
    juce::String firstInvalidText;
    juce::String firstSubnormalText;
};
