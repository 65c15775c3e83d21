#pragma once

/** The figures of the last statistics update: loads in percent of the block time, processBlock times in
    microseconds. All 0 until the first update with audio. */
struct PerfStats
{
    float cpuAvgPercent = 0.0f;
    float cpuMaxPercent = 0.0f;
    float callbackAvgPercent = 0.0f;
    float callbackMaxPercent = 0.0f;
    float deviceCpuPercent = 0.0f;
    double p99Micros = 0.0;
    double avgMicros = 0.0;
    double maxMicros = 0.0;
};
