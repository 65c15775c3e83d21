#pragma once

#include "analysis/InfoRow.h"

#include <juce_core/juce_core.h>

/** The verdict of one extra check: one row of the "Extra checks" section of the Info report. */
struct ExtraCheckResult
{
    juce::String name; // English; translated when shown ("Full-scale noise (1.0)")
    int kind =
        InfoRow::passed; // passed, failed, warning (not a fault), or plain when the check could not run
    juce::String phrase; // English; translated when shown ("NaN / Inf / huge value in the output")
    juce::String detail; // shown as it is: where and how much (" (first at block 3, channel 1, ...)")
};
