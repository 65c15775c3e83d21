#pragma once
#include "performance/PerfStats.h"
#include "performance/PerformanceGraphs.h"
#include "performance/PerformanceInputs.h"

/** What one statistics update gives the session page outside the Performance tab: the two load meters, the
    summary line and, every second update, the [PERF] log line. */
struct PerformanceOutcome
{
    float pluginAveragePercent = 0.0f;
    float pluginMaximumPercent = 0.0f;
    juce::String pluginMeterText;
    float callbackAveragePercent = 0.0f;
    float callbackMaximumPercent = 0.0f;
    juce::String callbackMeterText;
    juce::String summaryText;
    juce::String logLine; // empty when no log line is due
};

/** Turns the timings, memory and latency of one update into figures, graph points, markers and texts. Keeps
    the figures between updates: an update without timings (nothing played since the last one) keeps the old
    CPU and response figures and adds no points for them. Message thread, about every 0.5 s. */
class PerformanceMonitor
{
public:
    /** Adds this update's points, markers and figure texts to the graphs and repaints them. */
    PerformanceOutcome update(const PerformanceInputs& inputs, PerformanceGraphs& graphs);

    const PerfStats& getStats() const { return stats; }

private:
    PerfStats stats;
    int updates = 0;
};
