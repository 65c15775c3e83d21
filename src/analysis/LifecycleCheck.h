#pragma once

#include "analysis/CheckInstances.h"
#include "analysis/ExtraCheckResult.h"

/** Destroys an instance that has processed for real (not through the program's deferred release), then runs
    the noise test on an instance created after that: finds plug-ins whose destructor frees state that later
    instances still use. Message thread. */
ExtraCheckResult checkDestroyThenCreate(const CheckInstances& instances);
