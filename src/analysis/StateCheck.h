#pragma once

#include "analysis/CheckInstances.h"
#include "analysis/ExtraCheckResult.h"

/** Saves the state of an instance whose automatable parameters were set to seeded random values
    (getStateInformation) and restores it into a new instance (setStateInformation): every parameter value
    must come back (within 1e-5 normalised) and, both freshly prepared, the two must give the same output for
    the same noise (within 1e-6). The verdict says whether the outputs were bit-exact and whether the plug-in
    repeats its own output (deterministic); one that does not is compared by its parameter values only.
    Message thread. */
ExtraCheckResult checkStateRestore(const CheckInstances& instances);
