/*
 * Turns a batch of timing samples into per-update figures. It computes the block time budget and
 * the average, maximum and 99th percentile of processBlock time. It also expresses the
 * processBlock and whole-callback averages and maxima as percentages of the budget.
 */
#include "performance/TimingStatistics.h"

#include <algorithm>

double TimingStatistics::blockBudgetMicros(int blockSize, double sampleRate)
{
    // Example: 256 samples at 44100 Hz give 256000000 / 44100 ≈ 5805 us.
    return blockSize * 1000000.0 / std::max(sampleRate, 1.0);
}

size_t TimingStatistics::percentile99Index(size_t count)
{
    // For 100 values the index is 99, the last one; for 50 it is trunc(49.5) = 49. `takeTimings`
    // returns early on no samples, so count is never 0 here.
    return std::min(static_cast<size_t>(static_cast<double>(count) * 0.99), count - 1);
}

bool TimingStatistics::takeTimings(PerfStats& stats, const std::vector<TimingSample>& samples,
                                   double budgetMicros)
{
    if (samples.empty())
        return false;

    double processSum = 0.0, callbackSum = 0.0;
    float processMax = samples.front().processBlockMicros, callbackMax = samples.front().callbackMicros;
    std::vector<float> values;
    values.reserve(samples.size());

    for (const auto& sample : samples)
    {
        processSum += sample.processBlockMicros;
        callbackSum += sample.callbackMicros;
        processMax = std::max(processMax, sample.processBlockMicros);
        callbackMax = std::max(callbackMax, sample.callbackMicros);
        // Only processBlock times are collected, so the percentile describes processBlock alone.
        values.push_back(sample.processBlockMicros);
    }

    // Only the element at the percentile's index is needed, so a partial ordering (linear time) does.
    const auto p99 = values.begin() + static_cast<std::ptrdiff_t>(percentile99Index(values.size()));
    std::nth_element(values.begin(), p99, values.end());

    const auto count = static_cast<double>(samples.size());
    stats.avgMicros = processSum / count;
    stats.maxMicros = processMax;
    stats.p99Micros = *p99;

    const auto percentOf = [budgetMicros](double micros)
    { return budgetMicros > 0.0 ? static_cast<float>(micros * 100.0 / budgetMicros) : 0.0f; };

    stats.cpuAvgPercent = percentOf(stats.avgMicros);
    stats.cpuMaxPercent = percentOf(processMax);
    stats.callbackAvgPercent = percentOf(callbackSum / count);
    stats.callbackMaxPercent = percentOf(callbackMax);
    return true;
}
