#include "analysis/OutputScan.h"

#include "analysis/OutputCheck.h"

#include <cmath>

void OutputScan::scan(const juce::AudioBuffer<float>& buffer, int block)
{
    for (int k = 0; k < buffer.getNumChannels(); ++k)
    {
        const auto* samples = buffer.getReadPointer(k);

        for (int j = 0; j < buffer.getNumSamples(); ++j)
        {
            const float sample = samples[j];

            if (isInvalidSample(sample))
            {
                if (invalidSamples++ == 0)
                    firstInvalidText = describe(block, k, j, sample);
            }
            else if (std::fpclassify(sample) == FP_SUBNORMAL)
            {
                if (subnormalSamples++ == 0)
                    firstSubnormalText = describe(block, k, j, sample);
            }
        }
    }
}

juce::String OutputScan::describe(int block, int channel, int sample, float value)
{
    return " (first at block " + juce::String(block) + ", channel " + juce::String(channel + 1) +
           ", sample " + juce::String(sample) + ": " + describeOutputSample(value) + ")";
}
