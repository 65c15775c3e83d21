#include "analysis/NoiseTest.h"

#include "analysis/EnabledChannels.h"
#include "analysis/OutputCheck.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int noiseSeed = 1234;
constexpr float noiseAmplitude = 0.1f;
constexpr float silenceThreshold = 1.0e-6f;
constexpr int minBlocks = 8;
constexpr int maxBlocks = 600;
constexpr double latencyMarginSamples = 512.0;

// Long enough for at least the margin's worth of delayed output to come out of a plug-in with latency.
int blockCountFor(int latencySamples, int blockSize)
{
    // Clamped as a double so that an absurd latency cannot overflow the conversion.
    const auto blocks = std::ceil((latencySamples + latencyMarginSamples) / blockSize) + 2.0;
    return static_cast<int>(
        std::clamp(blocks, static_cast<double>(minBlocks), static_cast<double>(maxBlocks)));
}

juce::String describeFirstBadSample(const juce::AudioPluginInstance& instance, int block, int channel,
                                    int sample, float value, int bufferChannels)
{
    return " (first at block " + juce::String(block) + ", channel " + juce::String(channel + 1) +
           ", sample " + juce::String(sample) + ": " + describeOutputSample(value) + "; buffer " +
           juce::String(bufferChannels) + " ch, plug-in IN " +
           juce::String(countEnabledChannels(instance, true)) + " / OUT " +
           juce::String(countEnabledChannels(instance, false)) + ")";
}

void fillWithNoise(juce::AudioBuffer<float>& buffer, juce::Random& random)
{
    for (int k = 0; k < buffer.getNumChannels(); ++k)
    {
        auto* samples = buffer.getWritePointer(k);

        for (int j = 0; j < buffer.getNumSamples(); ++j)
            samples[j] = (2.0f * random.nextFloat() - 1.0f) * noiseAmplitude;
    }
}
} // namespace

ProbeResult runNoiseTest(juce::AudioPluginInstance& instance, double sampleRate, int blockSize)
{
    ProbeResult result;
    result.value = sampleRate;

    const auto prepareStart = juce::Time::getMillisecondCounterHiRes();
    instance.releaseResources();
    instance.setRateAndBufferSizeDetails(sampleRate, blockSize);
    instance.prepareToPlay(sampleRate, blockSize);
    result.prepareMs = juce::Time::getMillisecondCounterHiRes() - prepareStart;

    result.latencySamples = instance.getLatencySamples();

    const auto channels =
        std::max({1, countEnabledChannels(instance, true), countEnabledChannels(instance, false)});
    juce::AudioBuffer<float> buffer(channels, blockSize);
    juce::MidiBuffer midi;
    juce::Random random(noiseSeed);

    const auto blocks = blockCountFor(result.latencySamples, blockSize);
    double sumMicros = 0.0;
    double maxMicros = 0.0;
    float peak = 0.0f;
    bool valid = true;
    juce::String firstBadSample;

    for (int b = 0; b < blocks; ++b)
    {
        fillWithNoise(buffer, random);

        const auto processStart = juce::Time::getMillisecondCounterHiRes();
        instance.processBlock(buffer, midi);
        const auto micros = (juce::Time::getMillisecondCounterHiRes() - processStart) * 1000.0;
        sumMicros += micros;
        maxMicros = std::max(maxMicros, micros);

        for (int k = 0; k < channels; ++k)
        {
            const auto* samples = buffer.getReadPointer(k);

            for (int j = 0; j < blockSize; ++j)
            {
                if (isInvalidSample(samples[j]))
                {
                    if (valid)
                        firstBadSample = describeFirstBadSample(instance, b, k, j, samples[j], channels);

                    valid = false;
                }
                else
                {
                    peak = std::max(peak, std::abs(samples[j]));
                }
            }
        }

        midi.clear();
    }

    result.processAvgMicros = sumMicros / blocks;
    result.processMaxMicros = maxMicros;
    result.ok = valid;

    if (valid)
        result.text = peak < silenceThreshold ? "ok (output is silent)" : "ok";
    else
        result.text = "NaN / Inf / huge value in the output" + firstBadSample;

    instance.releaseResources();
    return result;
}
