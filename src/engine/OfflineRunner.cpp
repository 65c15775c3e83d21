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
    auto deadline = engineClockMs();

    while (!threadShouldExit())
    {
        engine.renderBlock(nullptr, 0, pointers.data(), channels, samples);

        // After a stall the count starts afresh one period from now; the wait also lets the message thread
        // take the engine's lock between two blocks of a plug-in that takes longer than a block.
        deadline += period;
        if (engineClockMs() > deadline + catchUpLimitMs)
            deadline = engineClockMs() + period;

        // A sleep to the deadline wakes within the system timers' error (tens of microseconds when the
        // machine is idle, see the engine benchmark) and costs no CPU; the deadlines are absolute, so the
        // lateness never adds up.
        sleepUntilEngineClockMs(deadline);
    }
}
