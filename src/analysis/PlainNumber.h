#pragma once

#include <juce_core/juce_core.h>

#include <cstdio>

/** A number in the general format with at most 6 significant digits, as standard stream output writes a
   double (44100, 0.5, 812.345). */
inline juce::String plainNumber(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}

/** A number in a printf format of one double ("%.2f kHz"). */
inline juce::String printedNumber(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

/** A number with one decimal (12.3), as the reports give milliseconds, megabytes and percentages. */
inline juce::String oneDecimal(double value)
{
    return juce::String(value, 1);
}
