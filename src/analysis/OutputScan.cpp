/*
 * Scans blocks of float or double output in channel order and, within a channel, in sample order.
 * Its counts, peak and first-found texts build up over every call until the object is discarded.
 * An invalid sample only counts and marks its place; it never feeds the peak or the subnormal
 * count.
 */
#include "analysis/OutputScan.h"

#include "analysis/OutputCheck.h"

#include <algorithm>
#include <cmath>

template <typename Sample>
void OutputScan::scanSamples(const juce::AudioBuffer<Sample>& buffer, int block)
{
    for (int k = 0; k < buffer.getNumChannels(); ++k)
    {
        const auto* samples = buffer.getReadPointer(k);

        for (int j = 0; j < buffer.getNumSamples(); ++j)
        {
            const auto sample = samples[j];

            if (isInvalidSample((double)sample))
            {
                // The post-increment is 0 only for the first invalid sample, so every invalid
                // sample is counted but only the first one's place and text are kept.
                if (invalidSamples++ == 0)
                {
                    firstInvalidAt = {block, k, j, (float)sample};
                    firstInvalidText = firstAtText(block, k, j, describeOutputSample((float)sample));
                }

                // Skipping here keeps a NaN or infinity out of the peak.
                continue;
            }

            largest = std::max(largest, std::abs((double)sample));

            if (std::fpclassify(sample) == FP_SUBNORMAL && subnormalSamples++ == 0)
                firstSubnormalText = firstAtText(block, k, j, describeOutputSample((float)sample));
        }
    }
}

// The template is defined in this file, so both sample types are instantiated here for the two
// scan overloads in the header.
template void OutputScan::scanSamples(const juce::AudioBuffer<float>&, int);
template void OutputScan::scanSamples(const juce::AudioBuffer<double>&, int);
