#pragma once

#include "analysis/CheckInstances.h"
#include "analysis/ExtraCheckResult.h"

/** Destroys an instance that has processed for real (not through the program's deferred release), then runs
    the noise test on an instance created after that: finds plug-ins whose destructor frees state that later
    instances still use. Message thread. */
ExtraCheckResult checkDestroyThenCreate(const CheckInstances& instances);

/** Two instances alive at once, processed block by block in turn with different noise, must each give the
    output that an instance alone gives for its noise (within 1e-6). When an instance alone does not repeat
    its own output, only validity is checked and the verdict says so. Message thread. */
ExtraCheckResult checkTwoInstances(const CheckInstances& instances);
