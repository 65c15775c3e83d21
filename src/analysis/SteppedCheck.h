#pragma once

#include "analysis/ExtraCheckResult.h"

/** A check that runs in a fixed number of steps of a few blocks each, so that a costly plug-in never holds
    the message thread long. Message thread. */
class SteppedCheck
{
public:
    virtual ~SteppedCheck() = default;

    /** Processes the next step; steps after the check has nothing left to do do nothing. */
    virtual void runStep() = 0;

    /** The verdict once every step has run. */
    virtual ExtraCheckResult result() const = 0;
};
