#pragma once
#include "engine/TimingSample.h"
#include "performance/PerfStats.h"

#include <cstddef>
#include <vector>

/** The arithmetic of the timing figures. Pure functions; any thread. */
namespace TimingStatistics
{
/** How long one block lasts in microseconds; a sample rate below 1 counts as 1. */
double blockBudgetMicros(int blockSize, double sampleRate);

/** The index of the 99th percentile in an ascending list of n values (n > 0): min(trunc(n × 0.99), n − 1). */
size_t percentile99Index(size_t count);

/** Takes the processBlock and callback figures of `samples` into `stats` against `budgetMicros`; with no
    samples `stats` keeps its previous figures and the answer is false. The device figure is not touched. */
bool takeTimings(PerfStats& stats, const std::vector<TimingSample>& samples, double budgetMicros);
} // namespace TimingStatistics
