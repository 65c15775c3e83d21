#include "engine/OfflineRunner.h"

#include "engine/EngineClock.h"

#include <vector>

KorvaneEngine::OfflineRunner::OfflineRunner(KorvaneEngine& owner, double rate, int block, int outputs)
    : juce::Thread("Korvane offline runner"), engine(owner), sampleRate(rate), blockSize(block),
      numOutputs(outputs)
{
}

void KorvaneEngine::OfflineRunner::run()
{
    const auto channels = std::max(1, numOutputs);
    const auto samples = std::max(1, blockSize);
    juce::AudioBuffer<float> output(channels, samples);
    std::vector<float*> pointers(output.getArrayOfWritePointers(),
                                 output.getArrayOfWritePointers() + channels);

    const auto period = samples * 1000.0 / sampleRate;
    auto deadline = engineClockMs() + period;

    while (!threadShouldExit())
    {
        engine.renderBlock(nullptr, 0, pointers.data(), channels, samples);

        // A sleep to the deadline wakes within the system timers' error (tens of microseconds, measured in
        // the engine benchmark), well inside a block, and costs no CPU; the deadlines are absolute, so the
        // lateness never adds up.
        sleepUntilEngineClockMs(deadline);

        deadline += period;
        if (engineClockMs() > deadline + catchUpLimitMs)
            deadline = engineClockMs() + period;
    }
}
