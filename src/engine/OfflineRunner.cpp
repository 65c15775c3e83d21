#include "engine/OfflineRunner.h"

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
    auto clock = [] { return juce::Time::getMillisecondCounterHiRes(); };
    auto deadline = clock() + period;

    while (!threadShouldExit())
    {
        engine.renderBlock(nullptr, 0, pointers.data(), channels, samples);

        const auto remaining = deadline - clock();
        if (remaining > 1.0)
            juce::Thread::sleep((int)(remaining - 0.5));
        while (clock() < deadline && !threadShouldExit())
        {
        }

        deadline += period;
        if (clock() > deadline + catchUpLimitMs)
            deadline = clock() + period;
    }
}
