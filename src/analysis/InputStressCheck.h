#pragma once

#include "analysis/CheckInstances.h"
#include "analysis/CheckRun.h"
#include "analysis/ExtraCheckResult.h"
#include "analysis/SteppedCheck.h"

#include <memory>
#include <vector>

/** One kind of demanding input: full-scale noise, a long silence before noise, DC, one full-scale impulse,
    subnormal numbers. */
struct StressCase
{
    const char* name; // English row name, also the step label
    int blocks;       // blocks of 256 samples at 48000 Hz
    CheckRun::Input (*makeInput)();
    bool subnormalOutputExpected; // a plug-in passing its input on gives subnormal output here
};

/** The five cases, in check order. */
const std::vector<StressCase>& stressCases();

/** One case on a new instance, run in steps of a few blocks so that a costly plug-in never holds the message
    thread long: NaN, infinity and huge values fail; subnormal output is a warning (it costs time on most
    processors) except where the input itself is subnormal. Message thread. */
class StressCaseRun : public SteppedCheck
{
public:
    /** Blocks of one step. */
    static constexpr int stepBlocks = 8;

    StressCaseRun(const CheckInstances& instances, const StressCase& stressCase);
    ~StressCaseRun() override;

    StressCaseRun(const StressCaseRun&) = delete;
    StressCaseRun& operator=(const StressCaseRun&) = delete;

    /** The number of steps the case takes. */
    static int stepsOf(const StressCase& stressCase);

    /** Processes the next step (the first one creates the instance). */
    void runStep() override;

    ExtraCheckResult result() const override;

private:
    const CheckInstances& instances;
    const StressCase& stressCase;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<CheckRun> run;
    CheckRun::Input input;
    bool couldNotCreate = false;
};
