#pragma once

#include "analysis/ExtraCheckResult.h"

/** A check that runs in a fixed number of slices of a few blocks each, so that a costly plug-in never holds
    the message thread long. Message thread. */
class SlicedCheck
{
public:
    virtual ~SlicedCheck() = default;

    /** Processes the next slice; slices after the check has nothing left to do do nothing. */
    virtual void processSlice() = 0;

    /** The verdict once every slice has run. */
    virtual ExtraCheckResult result() const = 0;
};
