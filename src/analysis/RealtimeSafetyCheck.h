#pragma once

#include "analysis/CheckInstances.h"
#include "analysis/ExtraCheckResult.h"

/** Processes 2 + 64 blocks of quiet noise on a new instance and counts, over the last 64, the heap
   allocations and blocking lock calls made on the processing thread during processBlock
   (RealtimeCallCounter). Either is a warning
    ("allocates in processBlock (N calls over M blocks)"), never a failure. Message thread, which is the
    processing thread of this check. */
ExtraCheckResult checkRealtimeSafety(const CheckInstances& instances);
