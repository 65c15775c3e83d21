#pragma once
#include "analysis/InfoRow.h"

#include <juce_core/juce_core.h>

#include <vector>

/** How an extra check ended. */
enum class CheckKind
{
    passed,
    failed,
    warning,  // not a fault
    noVerdict // the check could not run or could not judge
};

/** The kind of the Info row that shows a check of that kind (one without a verdict is a plain row). */
inline int infoRowKind(CheckKind kind)
{
    switch (kind)
    {
    case CheckKind::passed:
        return InfoRow::passed;
    case CheckKind::failed:
        return InfoRow::failed;
    case CheckKind::warning:
        return InfoRow::warning;
    case CheckKind::noVerdict:
        break;
    }

    return InfoRow::plain;
}

/** The verdict of one extra check: one row of the "Extra checks" section of the Info report. */
struct ExtraCheckResult
{
    juce::String name; // English; translated when shown ("Full-scale noise (1.0)")
    CheckKind kind = CheckKind::passed;
    juce::String phrase; // English; translated when shown ("NaN / Inf / huge value in the output")
    juce::String detail; // shown as it is: where and how much (" (first at block 3, channel 1, ...)")
};

/** How many of the verdicts are failures (a warning is not one). */
int countFaults(const std::vector<ExtraCheckResult>& results);
