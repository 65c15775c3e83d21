#pragma once

#include "analysis/CheckInstances.h"
#include "analysis/CheckRun.h"
#include "analysis/ExtraCheckResult.h"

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

/** Runs one case on a new instance: NaN, infinity and huge values fail; subnormal output is a warning (it
    costs time on most processors) except where the input itself is subnormal. Message thread. */
ExtraCheckResult checkStressCase(const CheckInstances& instances, const StressCase& stressCase);
