/*
 * Fills one PerformanceInputs snapshot from the engine, the device manager and the memory counters
 * for a single statistics update.
 */
#include "performance/EngineReadings.h"

PerformanceInputs readPerformanceInputs(KorvaneEngine& engine, juce::AudioDeviceManager& devices,
                                        double seconds, double baselinePrivateMb,
                                        const LatencyResult& lastLatency)
{
    PerformanceInputs in;
    // Draining empties the engine's timing ring, so the next update does not see these samples
    // again.
    engine.drainTimings(in.timings);
    in.seconds = seconds;
    in.sampleRate = engine.sampleRate();
    in.blockSize = engine.blockSize();
    // Both an open device and a running engine are needed; otherwise deviceCpuUsage stays 0.
    in.deviceRunning = devices.getCurrentAudioDevice() != nullptr && engine.deviceRunning();
    in.deviceCpuUsage = in.deviceRunning ? devices.getCpuUsage() : 0.0;
    in.memory = readProcessMemory();
    in.baselinePrivateMb = baselinePrivateMb;
    in.callbackCount = engine.callbackCount();
    in.lastLatency = lastLatency;

    // With no plug-in loaded, reportedLatency keeps its default of 0.
    if (const auto plugin = engine.plugin())
        in.reportedLatency = plugin->getLatencySamples();

    return in;
}
