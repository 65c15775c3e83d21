#pragma once
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "analysis/ExtraChecks.h"

#include <functional>

/** The session's phase after the analysis: drives the extra checks in slices on the turns of the message loop
    that the page requests, with their own progress bar and [CHECK] log lines, on instances of their own
    (created through the format manager, released through the graveyard), so the engine and the Audio Test
    never wait for them. Message thread. */
class ExtraChecksPhase
{
public:
    /** The format manager must outlive the phase. */
    ExtraChecksPhase(juce::AudioPluginFormatManager& formatManager,
                     const juce::PluginDescription& description, int automatableParameters,
                     AnalysisOutputs analysed);

    /** Runs steps while less than `budgetMs` has passed (at least one) and logs each; when the last one has
        run, logs the verdicts and calls onFinished. Nothing once finished. */
    void runSlice(double budgetMs);

    bool finished() const { return checks.finished(); }
    const ExtraChecks& getChecks() const { return checks; }

    /** Shows "Extra checks n / N" and the progress; the page places it while the checks run. */
    juce::ProgressBar& getProgressBar() { return progressBar; }
    const juce::ProgressBar& getProgressBar() const { return progressBar; }

    std::function<void()> onFinished;

private:
    ExtraChecks checks;
    double progress = 0.0;
    juce::ProgressBar progressBar{progress};
};
