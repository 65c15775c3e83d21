/*
 * Builds, at construction, a flat list of labelled steps covering every extra check, then runs one
 * step per call to step, appending verdicts to results. A single-call check pushes its verdict at
 * once. A stepped check is made in its first step, held in steppedCheck across its steps, and its
 * verdict is kept at its last. The parameter check lives in parameterCheck from its first step
 * until the step that moves its results out. Because stepped checks share one slot, each one's
 * steps must stay contiguous and in order.
 */
#include "analysis/ExtraChecks.h"

#include "analysis/BlockSizeInvarianceCheck.h"
#include "analysis/DryPassThroughCheck.h"
#include "analysis/InputStressCheck.h"
#include "analysis/LifecycleCheck.h"
#include "analysis/ParameterCheck.h"
#include "analysis/RealtimeSafetyCheck.h"
#include "analysis/StateCheck.h"
#include "analysis/TwoInstancesCheck.h"
#include "platform/MessageThreadCheck.h"

ExtraChecks::ExtraChecks(CheckInstances instancesToUse, int automatableParameters, AnalysisOutputs outputs)
    : instances(std::move(instancesToUse)), analysed(std::move(outputs))
{
    planSteps(automatableParameters);
    // totalSteps is fixed from the plan, so finished() and the progress count match what will run.
    totalSteps = (int)plan.size();
}

ExtraChecks::~ExtraChecks() = default;

void ExtraChecks::planSteps(int automatableParameters)
{
    const auto add = [this](const juce::String& label, std::function<ExtraCheckResult()> check) {
        // The check is copied into the step, so it outlives this planning call.
        plan.push_back({label, [this, check] { results.push_back(check()); }});
    };

    add("destroyed, then a new instance", [this] { return checkDestroyThenCreate(instances); });
    addStepped("two instances at once", TwoInstancesRun::steps(),
               [this] { return std::make_unique<TwoInstancesRun>(instances); });

    // stressCase is captured by reference and used when the step runs later, so the storage
    // returned by stressCases() must outlive the plan.
    for (const auto& stressCase : stressCases())
        addStepped(juce::String(stressCase.name).toLowerCase(), StressCaseRun::stepsOf(stressCase),
                   [this, &stressCase] { return std::make_unique<StressCaseRun>(instances, stressCase); });

    const auto parameters = juce::String(automatableParameters);
    plan.push_back({"parameters", [this] { parameterCheck = std::make_unique<ParameterCheck>(instances); }});

    // One step per automatable parameter. With 3 parameters the labels run from "parameter 1 / 3
    // at min, max, random" to "parameter 3 / 3 ...". These steps use the parameterCheck made by
    // the step before them, so this order must stay.
    for (int i = 0; i < automatableParameters; ++i)
        plan.push_back({"parameter " + juce::String(i + 1) + " / " + parameters + " at min, max, random",
                        [this, i] { parameterCheck->oneAtATime(i); }});

    plan.push_back({"all parameters at once", [this] { parameterCheck->allAtOnce(); }});
    // Always DroppedDefaultsSearch::steps steps, each calling defaults().
    for (int i = 0; i < DroppedDefaultsSearch::steps; ++i)
        plan.push_back(
            {"parameter defaults " + juce::String(i + 1) + "/" + juce::String(DroppedDefaultsSearch::steps),
             [this] { parameterCheck->defaults(); }});

    for (int i = 0; i < automatableParameters; ++i)
        plan.push_back({"parameter sweep " + juce::String(i + 1) + " / " + parameters,
                        [this, i] { parameterCheck->sweep(i); }});

    // Must come after every step that uses parameterCheck, since the check is freed here.
    plan.push_back({"parameter results", [this]
                    {
                        for (auto& result : parameterCheck->results())
                            results.push_back(std::move(result));

                        parameterCheck.reset();
                    }});

    addStepped("state save and restore", StateCheckRun::steps,
               [this] { return std::make_unique<StateCheckRun>(instances); });
    add("real-time safety of processBlock", [this] { return checkRealtimeSafety(instances); });

    // Without analysis outputs the plan ends here, because the two checks below judge the
    // analysis' cases.
    if (analysed.blockSizes.empty() && analysed.sampleRates.empty())
        return;

    addStepped("block-size invariance", BlockSizeInvarianceRun::stepsFor(analysed),
               [this] { return std::make_unique<BlockSizeInvarianceRun>(instances, analysed); });
    add("dry pass-through", [this] { return checkDryPassThrough(analysed); });
}

void ExtraChecks::addStepped(const juce::String& label, int steps,
                             std::function<std::unique_ptr<SteppedCheck>()> make)
{
    for (int index = 0; index < steps; ++index)
        plan.push_back({steps > 1 ? label + " " + juce::String(index + 1) + "/" + juce::String(steps) : label,
                        [this, make, index, steps]
                        {
                            // With steps 3, the labels get " 1/3" to " 3/3": index 0 makes the
                            // check, every index runs one step, and index 2 keeps the verdict and
                            // frees the check. With steps 1, a single step does all three.
                            if (index == 0)
                                steppedCheck = make();

                            steppedCheck->runStep();

                            if (index == steps - 1)
                            {
                                results.push_back(steppedCheck->result());
                                steppedCheck.reset();
                            }
                        }});
}

bool ExtraChecks::step()
{
    MessageThreadCheck::require("ExtraChecks::step");
    if (finished())
        return true;

    // The step is counted as done before it runs.
    const auto& next = plan[(size_t)stepsDone];
    stepLabel = next.label;
    ++stepsDone;

    if (onStepStarted)
        onStepStarted(stepLabel);

    next.run();

    // After the last step the label becomes "done", so a display no longer shows that step's
    // label.
    if (finished())
        stepLabel = "done";

    return finished();
}

int ExtraChecks::faultCount() const
{
    int faults = 0;

    // Only failed verdicts are counted; warnings and checks without a verdict are not.
    for (const auto& result : results)
        if (result.kind == CheckKind::failed)
            ++faults;

    return faults;
}
