#include "analysis/DoublePrecisionTest.h"

#include "analysis/EnabledChannels.h"
#include "analysis/OutputCheck.h"

#include <algorithm>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int doublePrecisionBlockSize = 256;
constexpr int doublePrecisionBlocks = 8;
constexpr int doublePrecisionSeed = 99;
constexpr double doublePrecisionAmplitude = 0.1;
} // namespace

bool runDoublePrecisionTest(juce::AudioPluginInstance& instance)
{
    instance.releaseResources();
    instance.setProcessingPrecision(juce::AudioProcessor::doublePrecision);
    instance.setRateAndBufferSizeDetails(sampleRate, doublePrecisionBlockSize);
    instance.prepareToPlay(sampleRate, doublePrecisionBlockSize);

    const auto channels =
        std::max({1, countEnabledChannels(instance, true), countEnabledChannels(instance, false)});
    juce::AudioBuffer<double> buffer(channels, doublePrecisionBlockSize);
    juce::MidiBuffer midi;
    juce::Random random(doublePrecisionSeed);
    bool valid = true;

    for (int b = 0; b < doublePrecisionBlocks; ++b)
    {
        for (int k = 0; k < channels; ++k)
        {
            auto* samples = buffer.getWritePointer(k);

            for (int j = 0; j < doublePrecisionBlockSize; ++j)
                samples[j] = (2.0 * random.nextDouble() - 1.0) * doublePrecisionAmplitude;
        }

        instance.processBlock(buffer, midi);

        for (int k = 0; k < channels; ++k)
        {
            const auto* samples = buffer.getReadPointer(k);

            for (int j = 0; j < doublePrecisionBlockSize; ++j)
                if (isInvalidSample(samples[j]))
                    valid = false;
        }
    }

    instance.releaseResources();
    instance.setProcessingPrecision(juce::AudioProcessor::singlePrecision);
    return valid;
}
