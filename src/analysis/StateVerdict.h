#pragma once

#include "analysis/ExtraCheckResult.h"

#include <vector>

/** The check's name in its verdicts. */
inline constexpr const char* stateCheckName = "State save and restore";

/** A parameter whose value the reopened instance does not show as the saved one did. */
struct StateMismatch
{
    juce::String name;
    juce::String savedText;    // as the user sees it: the plug-in's text for the value
    juce::String restoredText; // the same for the reopened instance
    // Moved alone to its saved value on the reopened instance (probed): what that changed.
    bool probed = false;
    bool changesProcessorState = false;
    bool changesControllerState = false;
    bool changesOutput = false; // audio or MIDI; only looked at when the output repeats itself
};

/** What the state check found, from which the verdict is made. */
struct StateEvidence
{
    int parameters = 0;         // the parameters compared
    int restoredParameters = 0; // the reopened instance's count (differs only when its parameters changed)
    bool processorStateKept = true;    // the reloaded processor state is byte-identical to the saved one
    bool repeats = true;               // the saved instance repeats its own output (within 1e-6)
    bool deterministic = true;         // ... bit-exactly
    bool outputsDiffer = false;        // the outputs (audio or MIDI) of the saved and the reopened instance
    juce::String outputDifferenceText; // " (first at block b, channel k, sample j: A vs B)"
    // When the outputs differ: two new instances created in the same order and given the same values, with
    // no state between them, play the same; when they do not, the outputs cannot tell what a restore lost.
    bool newInstancesAgree = true;
    juce::String newInstancesDifferenceText;
    double largestOutputDifference = 0.0;
    std::vector<StateMismatch> mismatches;
};

/** The verdict on a save and restore, the most serious finding first: a value the reopened plug-in lost (it
    holds another value, its processor state or its output differs), outputs that differ, an edit controller
    that shows a value other than the one the reloaded processor holds, and (a warning) a value that is not
    saved by a parameter that has no effect. Every text names the parameter and both values as the user sees
    them. A value that could not be told apart (not moved alone, or moved on a plug-in whose output does not
    repeat itself, while its processor state came back whole) is a warning, never a fault. */
ExtraCheckResult stateVerdict(const StateEvidence& evidence);

/** Whether the outputs of the saved and the reopened instance can tell what the restore kept: the saved one
    repeats its own output and new instances given the same values play the same. */
bool outputTells(const StateEvidence& evidence);

/** Whether moving a mismatched parameter alone changed nothing at all that a project or a listener could
    keep: neither state nor output (which must repeat itself to tell). */
bool isInert(const StateMismatch& mismatch, bool outputRepeats);
