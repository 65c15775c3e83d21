#pragma once
#include "performance/PerfStats.h"
#include "performance/PerformanceGraphs.h"
#include "performance/PerformanceInputs.h"

/** What one statistics update gives: the figures, whether this update took new timings, the block time they
    were measured against, the two load meters, the summary line and, every second update, the [PERF] log
    line. */
struct PerformanceOutcome
{
    PerfStats stats;
    bool timingsTaken = false; // new timings came in: the CPU and response figures are this update's
    double budgetMicros = 0.0; // the block time

    float pluginAveragePercent = 0.0f;
    float pluginMaximumPercent = 0.0f;
    juce::String pluginMeterText;
    float callbackAveragePercent = 0.0f;
    float callbackMaximumPercent = 0.0f;
    juce::String callbackMeterText;
    juce::String summaryText;
    juce::String logLine; // empty when no log line is due
};

/** Turns the timings, memory and latency of one update into figures and texts. Keeps the figures between
    updates: an update without timings (nothing played since the last one) keeps the old CPU and response
    figures. Message thread, about every 0.5 s. */
class PerformanceMonitor
{
public:
    PerformanceOutcome update(const PerformanceInputs& inputs);

    const PerfStats& getStats() const { return stats; }

private:
    PerfStats stats;
    int updates = 0;
};

/** Adds one update's points, markers and figure texts to the graphs and repaints them: CPU and response
   points only when the update took new timings. */
void addToGraphs(PerformanceGraphs& graphs, const PerformanceInputs& inputs,
                 const PerformanceOutcome& outcome);
