#pragma once

#include "analysis/AnalysisOutputs.h"
#include "analysis/CheckInstances.h"
#include "analysis/ExtraCheckResult.h"

#include <functional>
#include <memory>
#include <vector>

class ParameterCheck;
class SteppedCheck;

/** The extra checks that follow the analysis, run one small step at a time like the analysis: lifecycle
    (destroying for real, two instances at once), input stress (five kinds of input), parameters, state save
    and restore, the real-time safety of processBlock, and, given the analysis' outputs, whether the output
    depends on the block size and whether an effect passes its input through unchanged. Every check works on
   instances of its own from `instances`; the session's instance is never touched. Readers use `results` once
   finished() is true.

    Message thread only: the owner calls step() on turns of the message loop (see LoopTurnCall). */
class ExtraChecks
{
public:
    /** `automatableParameters` is the number of automatable parameters of the plug-in (it sets the number of
        parameter steps); the checks of the analysis' outputs run only when `analysed` holds some. */
    ExtraChecks(CheckInstances instances, int automatableParameters, AnalysisOutputs analysed = {});
    ~ExtraChecks();

    ExtraChecks(const ExtraChecks&) = delete;
    ExtraChecks& operator=(const ExtraChecks&) = delete;

    /** Runs the next step; true once every step has run (then nothing more happens). */
    bool step();

    bool finished() const { return stepsDone >= totalSteps; }

    /** The number of failed verdicts (warnings and checks that could not run are not faults). */
    int faultCount() const;

    int totalSteps = 0;
    int stepsDone = 0;
    juce::String stepLabel; // names the step last started
    std::vector<ExtraCheckResult> results;

    /** Called with a step's label just before the step runs (what the plug-in is asked to do now). */
    std::function<void(const juce::String& label)> onStepStarted;

private:
    struct Step
    {
        juce::String label;
        std::function<void()> run;
    };

    void planSteps(int automatableParameters);
    // Adds the `steps` steps of a stepped check: the first also makes the check, the last keeps its verdict.
    void addStepped(const juce::String& label, int steps,
                    std::function<std::unique_ptr<SteppedCheck>()> make);

    CheckInstances instances;
    AnalysisOutputs analysed;
    std::unique_ptr<SteppedCheck> steppedCheck;
    std::unique_ptr<ParameterCheck> parameterCheck;
    std::vector<Step> plan;
};
