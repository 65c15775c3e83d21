#pragma once
#include <juce_core/juce_core.h>

/** One line of the Info report. The Info tab, the session log and the automation report are all built from
    the same rows. */
struct InfoRow
{
    /** How the value is meant: a heading has no value; the others colour it on the Info tab. */
    enum Kind
    {
        heading = 0,
        plain = 1,
        warning = 2,
        passed = 3,
        failed = 4
    };

    juce::String key;
    juce::String value;
    int kind = plain;
};
