#pragma once
#include "performance/TimeSeriesGraph.h"

#include <array>

/** The four graphs of the Performance tab with their series, titles and scales: memory, CPU load, response
    time and latency, each with a window of 60 s. The series indices below are the order of adding. Message
    thread. */
struct PerformanceGraphs
{
    enum MemorySeries
    {
        privateMemory,
        workingSet,
        increaseSinceLoading
    };

    enum CpuSeries
    {
        cpuAverage,
        cpuMax,
        deviceCallback
    };

    enum ResponseSeries
    {
        responseAverage,
        response99,
        responseMax
    };

    enum LatencySeries
    {
        reportedLatency,
        measuredLatency
    };

    PerformanceGraphs();

    std::array<TimeSeriesGraph*, 4> all() { return {&memory, &cpu, &response, &latency}; }

    /** Shows the last `seconds` on every graph and repaints them. */
    void setWindow(double seconds);

    /** Removes every point and marker of every graph and repaints them. */
    void clear();

    TimeSeriesGraph memory;
    TimeSeriesGraph cpu;
    TimeSeriesGraph response;
    TimeSeriesGraph latency;
};
