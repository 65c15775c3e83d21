#pragma once
#include <juce_core/juce_core.h>

#include <functional>

/** Driving the analysis in slices on the session page: as many steps per slice as fit in a time budget. */

/** Steps start in one slice only while less than this has passed since the slice began. */
constexpr double sliceBudgetMs = 14.0;

/** What one slice did. */
struct SliceOutcome
{
    int stepsRun = 0;
    bool finished = false;  // every step of the analysis has run
    double elapsedMs = 0.0; // from the start of the slice to the end of its last step
};

/** Runs steps of the analysis until none is left or `budgetMs` have passed since the call began, checking the
    time before each step, so that a slice always runs at least one step and a slow step runs alone. After
   each step `writeLine` gets "done/total label" (the [PROBE] log text). `Probe` offers step(), stepsDone,
    totalSteps and stepLabel. Message thread. */
template <typename Probe>
SliceOutcome runProbeSteps(Probe& probe, double budgetMs, const std::function<double()>& nowMs,
                           const std::function<void(const juce::String&)>& writeLine)
{
    SliceOutcome outcome;
    const auto sliceStartMs = nowMs();

    while (probe.stepsDone < probe.totalSteps && nowMs() - sliceStartMs < budgetMs)
    {
        probe.step();
        ++outcome.stepsRun;
        writeLine(juce::String(probe.stepsDone) + "/" + juce::String(probe.totalSteps) + " " +
                  probe.stepLabel);
    }

    outcome.finished = probe.stepsDone >= probe.totalSteps;
    outcome.elapsedMs = nowMs() - sliceStartMs;
    return outcome;
}

/** The progress bar's value: done / total, where a total below 2 counts as 1. */
inline double analysisProgress(int stepsDone, int totalSteps)
{
    return (double)stepsDone / (double)juce::jmax(1, totalSteps);
}

/** The status line while analysing (translated lead text, step label and count). */
juce::String analysingStatusText(const juce::String& stepLabel, int stepsDone, int totalSteps);

/** The status line once the page is ready (translated). */
juce::String readyStatusText();
