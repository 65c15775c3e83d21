#pragma once
#include <juce_audio_processors/juce_audio_processors.h>

#include "analysis/ExtraChecks.h"

#include <functional>

/** The examination's step after the analysis: drives the extra checks in slices on the turns of the message
    loop that the examination requests, with their [CHECK] log lines, on instances of their own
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

    /** After each slice that did not finish the checks. */
    std::function<void()> onProgress;
    std::function<void()> onFinished;

private:
    ExtraChecks checks;
};
