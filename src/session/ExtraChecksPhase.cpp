/*
 * Runs the checks that follow the analysis, one slice at a time. The constructor gives the checks
 * three functions: one creates a fresh instance at the load settings, one disposes of an instance,
 * and one plays the plug-in alone in a new process. It also logs the step count. runSlice runs
 * steps within a time budget, resets the crash guard's activity, and either reports progress or
 * logs every result and the number of faults before calling onFinished. After the checks have
 * finished, further calls do nothing.
 */
#include "session/ExtraChecksPhase.h"

#include "analysis/ExtraChecksReport.h"
#include "instance/SharedInstance.h"
#include "log/SessionLog.h"
#include "platform/FatalSignalGuard.h"
#include "session/LoadConstants.h"
#include "session/NewProcessPlayer.h"
#include "session/ProbeDrive.h"

namespace
{
// The description is copied into the lambdas, but formatManager is held by reference and must
// outlive the checks.
CheckInstances sessionInstances(juce::AudioPluginFormatManager& formatManager,
                                const juce::PluginDescription& description)
{
    return {[&formatManager, description]
            {
                // The error text is discarded, so a failed creation gives the checks a null
                // instance.
                juce::String ignoredError;
                return formatManager.createPluginInstance(description, loadSampleRate, loadBlockSize,
                                                          ignoredError);
            },
            [](std::unique_ptr<juce::AudioPluginInstance> instance)
            {
                // The shared pointer goes at once, which hands the instance to the graveyard.
                makeSharedInstance(std::move(instance));
            },
            [description](juce::int64 seed, int blocks)
            { return playAloneInNewProcess(description, seed, blocks); }};
}
} // namespace

ExtraChecksPhase::ExtraChecksPhase(juce::AudioPluginFormatManager& formatManager,
                                   const juce::PluginDescription& description, int automatableParameters,
                                   AnalysisOutputs analysed)
    : checks(sessionInstances(formatManager, description), automatableParameters, std::move(analysed))
{
    SessionLog::get().log("CHECK", "extra checks: " + juce::String(checks.totalSteps) + " steps");

    // A plug-in that crashes in a check on this thread is told as crashing there; between slices the message
    // thread asks nothing of the checks' instances.
    checks.onStepStarted = [](const juce::String& label)
    { FatalSignalGuard::setActivity("extra checks: " + label); };
}

void ExtraChecksPhase::runSlice(double budgetMs)
{
    // Once the checks have finished, this early return keeps onFinished and the result logs from
    // running a second time.
    if (checks.finished())
        return;

    const auto outcome = runProbeSteps(
        checks, budgetMs, [] { return juce::Time::getMillisecondCounterHiRes(); },
        [](const juce::String& line) { SessionLog::get().log("CHECK", line); });
    // Between slices only audio processing runs, so the activity is reset after every slice.
    FatalSignalGuard::setActivity("audio processing");

    if (!outcome.finished)
    {
        if (onProgress)
            onProgress();
        return;
    }

    // One log line per result, then a summary with the number of failed checks.
    for (const auto& result : checks.results)
        SessionLog::get().log("CHECK", extraCheckLogText(result));

    SessionLog::get().log("CHECK", "extra checks done: " + juce::String(checks.faultCount()) + " failed");

    if (onFinished)
        onFinished();
}
