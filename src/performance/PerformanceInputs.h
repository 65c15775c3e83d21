#pragma once
#include "analysis/LatencyResult.h"
#include "engine/TimingSample.h"
#include "platform/ProcessMemory.h"

#include <juce_core/juce_core.h>

#include <vector>

/** Everything one statistics update reads, gathered on the message thread from the engine, the device
   manager, the memory counters and the session. */
struct PerformanceInputs
{
    std::vector<TimingSample> timings; // drained since the previous update, oldest first
    double seconds = 0.0;              // since the session became ready: the time of the new points
    double sampleRate = 0.0;           // the engine's
    int blockSize = 0;                 // the engine's
    bool deviceRunning = false;        // a device is open and the engine runs on it
    double deviceCpuUsage = 0.0;       // the device manager's figure, 0 .. 1
    ProcessMemory memory;              // read now
    double baselinePrivateMb = 0.0;    // private memory before the plug-in was loaded
    int reportedLatency = 0;           // samples, as the loaded instance reports them
    juce::int64 callbackCount = 0;     // blocks the engine has processed
    LatencyResult lastLatency;         // the last measurement of the session
};
