#pragma once
#include "engine/KorvaneEngine.h"

/** The thread "Korvane offline runner" that renders the engine's blocks at the pace of real time when no
   sound device is open: one block at once, then one per period, sleeping up to each deadline. When it falls
   more than 200 ms behind (a stall), it starts counting afresh instead of racing to catch up. The output is
   thrown away; it exists for the meters and the statistics. Created and stopped by the engine on the message
   thread. */
class KorvaneEngine::OfflineRunner : public juce::Thread
{
public:
    static constexpr double catchUpLimitMs = 200.0;

    OfflineRunner(KorvaneEngine& engine, double sampleRate, int blockSize, int numOutputs);

    void run() override;

private:
    KorvaneEngine& engine;
    const double sampleRate;
    const int blockSize;
    const int numOutputs;
};
