#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdio>

/** Largest absolute value an analysed output sample may have. */
constexpr double outputValidityLimit = 1000000.0;

/** The rule every analysed output sample must pass: not NaN, not infinite, no larger than the limit in size.
 */
inline bool isInvalidSample(double sample)
{
    return std::isnan(sample) || std::isinf(sample) || std::abs(sample) > outputValidityLimit;
}

/** An output sample as failure details write it: "NaN", "Inf" for either infinity, else the value with one
    decimal (a subnormal one in scientific notation, which one decimal would show as 0.0). */
inline juce::String describeOutputSample(float sample)
{
    if (std::isnan(sample))
        return "NaN";

    if (std::isinf(sample))
        return "Inf";

    char text[64];
    std::snprintf(text, sizeof(text), std::fpclassify(sample) == FP_SUBNORMAL ? "%.3g" : "%.1f",
                  static_cast<double>(sample));
    return text;
}

/** " (first at block b, channel k, sample j: WHAT)": where a check found something first, channels counted
    from 1. */
inline juce::String firstAtText(int block, int channel, int sample, const juce::String& what)
{
    return " (first at block " + juce::String(block) + ", channel " + juce::String(channel + 1) +
           ", sample " + juce::String(sample) + ": " + what + ")";
}
