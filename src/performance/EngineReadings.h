#pragma once
#include "engine/KorvaneEngine.h"
#include "performance/PerformanceInputs.h"

/** Gathers one statistics update's inputs: drains the engine's timing ring, reads its settings and block
    count, the device's CPU figure (only while a device is open and the engine runs on it), the process memory
    and the loaded instance's reported latency. `seconds` is the time of the update since the session became
    ready. Message thread. */
PerformanceInputs readPerformanceInputs(KorvaneEngine& engine, juce::AudioDeviceManager& devices,
                                        double seconds, double baselinePrivateMb,
                                        const LatencyResult& lastLatency);
