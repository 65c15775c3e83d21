#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Checks output blocks sample by sample, in channel order and within a channel in sample order, and keeps
    where the first invalid sample (NaN, infinity, beyond the analysis's limit) and the first subnormal one
    were, and the largest valid value. Any thread; one scan belongs to one caller. */
class OutputScan
{
public:
    /** Where a sample was found and its value. */
    struct Place
    {
        int block = -1, channel = -1, sample = -1;
        float value = 0.0f;
    };

    /** Looks at every sample of every channel of one block; `block` counts from 0. */
    void scan(const juce::AudioBuffer<float>& buffer, int block) { scanSamples(buffer, block); }
    void scan(const juce::AudioBuffer<double>& buffer, int block) { scanSamples(buffer, block); }

    bool valid() const { return invalidSamples == 0; }
    long subnormalCount() const { return subnormalSamples; }
    /** The largest absolute value of the valid samples. */
    double peak() const { return largest; }
    const Place& firstInvalidPlace() const { return firstInvalidAt; }

    /** " (first at block b, channel k, sample j: V)", channels counted from 1, as the noise test writes it;
        empty while every sample was valid. */
    const juce::String& firstInvalid() const { return firstInvalidText; }

    /** The same for the first subnormal sample; empty when there was none. */
    const juce::String& firstSubnormal() const { return firstSubnormalText; }

private:
    template <typename Sample>
    void scanSamples(const juce::AudioBuffer<Sample>& buffer, int block);

    long invalidSamples = 0;
    long subnormalSamples = 0;
    double largest = 0.0;
    Place firstInvalidAt;
    juce::String firstInvalidText;
    juce::String firstSubnormalText;
};
