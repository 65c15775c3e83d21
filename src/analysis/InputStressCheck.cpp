/*
 * Defines the five stress inputs as generators that are called once per block with the block's
 * index, and runs one case on a fresh instance. A run is driven by repeated runStep calls, each
 * processing up to stepBlocks blocks on a CheckRun. result then reads that CheckRun's output scan:
 * invalid values fail, subnormal output warns unless the case expects it, and otherwise the case
 * passes with its block count.
 */
#include "analysis/InputStressCheck.h"

#include "analysis/ExtraCheckTexts.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace
{
// Rounds up, so the silence lasts at least 5 s; with 256-sample blocks that is 938 blocks (240000
// / 256 = 937.5).
constexpr int silenceBlocks = (5 * 48000 + CheckRun::blockSize - 1) / CheckRun::blockSize; // 5 s of audio
constexpr int noiseBlocksAfterSilence = 32;

CheckRun::Input constant(float value)
{
    return [value](juce::AudioBuffer<float>& buffer, int)
    {
        for (int k = 0; k < buffer.getNumChannels(); ++k)
            juce::FloatVectorOperations::fill(buffer.getWritePointer(k), value, buffer.getNumSamples());
    };
}

CheckRun::Input fullScaleNoise()
{
    return noiseInput(1.0f, 21);
}

CheckRun::Input silenceThenNoise()
{
    const auto silence = constant(0.0f);
    const auto noise = noiseInput(0.1f, 22);

    // The block index is the run's absolute count, so the noise starts at block silenceBlocks and
    // its generator first sees that index, not 0.
    return [silence, noise](juce::AudioBuffer<float>& buffer, int block)
    {
        if (block < silenceBlocks)
            silence(buffer, block);
        else
            noise(buffer, block);
    };
}

CheckRun::Input dcHalf()
{
    return constant(0.5f);
}

CheckRun::Input fullScaleImpulse()
{
    return [](juce::AudioBuffer<float>& buffer, int block)
    {
        // The buffer is cleared on every block, so only sample 0 of block 0 carries the impulse
        // and everything after it is the plug-in's own tail.
        buffer.clear();

        if (block == 0)
            for (int k = 0; k < buffer.getNumChannels(); ++k)
                buffer.setSample(k, 0, 1.0f);
    };
}

// Random subnormal values of either sign, from the smallest up to just below the smallest normal number.
CheckRun::Input subnormals()
{
    // Held by shared_ptr so that every copy of the returned function draws from one random stream.
    auto random = std::make_shared<juce::Random>(23);

    return [random](juce::AudioBuffer<float>& buffer, int)
    {
        const float largest = std::numeric_limits<float>::min() * 0.999f;

        for (int k = 0; k < buffer.getNumChannels(); ++k)
        {
            auto* samples = buffer.getWritePointer(k);

            for (int j = 0; j < buffer.getNumSamples(); ++j)
            {
                const float value =
                    std::max(std::numeric_limits<float>::denorm_min(), random->nextFloat() * largest);
                samples[j] = random->nextBool() ? value : -value;
            }
        }
    };
}
} // namespace

const std::vector<StressCase>& stressCases()
{
    // Built once on the first call, so a StressCaseRun can keep a reference to an element for its
    // whole life.
    static const std::vector<StressCase> cases{
        {"Full-scale noise (1.0)", 64, &fullScaleNoise, false},
        {"5 s of silence, then noise", silenceBlocks + noiseBlocksAfterSilence, &silenceThenNoise, false},
        {"DC 0.5", 64, &dcHalf, false},
        {"Full-scale impulse", 375, &fullScaleImpulse, false}, // 2 s, long enough for a tail to fade
        {"Subnormal input", 64, &subnormals, true},
    };
    return cases;
}

StressCaseRun::StressCaseRun(const CheckInstances& instancesToUse, const StressCase& caseToRun)
    : instances(instancesToUse), stressCase(caseToRun)
{
}

StressCaseRun::~StressCaseRun()
{
    // The CheckRun was built on *instance, so it is destroyed before the instance is handed to
    // letGo.
    run.reset();
    instances.letGo(std::move(instance));
}

int StressCaseRun::stepsOf(const StressCase& stressCase)
{
    // Ceiling division: 64 blocks give 8 steps, and 970 blocks give 122, the last of which
    // processes 2 blocks.
    return (stressCase.blocks + stepBlocks - 1) / stepBlocks;
}

void StressCaseRun::runStep()
{
    // A failed creation is remembered, so later steps do nothing and result reports the case as
    // not run.
    if (run == nullptr && !couldNotCreate)
    {
        instance = instances.create();
        couldNotCreate = instance == nullptr;

        if (instance != nullptr)
        {
            run = std::make_unique<CheckRun>(*instance, false);
            input = stressCase.makeInput();
        }
    }

    if (run != nullptr)
        run->processBlocks(input, std::min(stepBlocks, stressCase.blocks - run->blocksDone()));
}

ExtraCheckResult StressCaseRun::result() const
{
    if (run == nullptr)
        return ExtraCheckTexts::notRun(stressCase.name);

    const auto& scan = run->scan();

    // Invalid values are checked first, so a NaN fails the case even when subnormals also
    // appeared.
    if (!scan.valid())
        return ExtraCheckTexts::validityResult(stressCase.name, false, scan.firstInvalid(), {});

    if (scan.subnormalCount() > 0 && !stressCase.subnormalOutputExpected)
        return {stressCase.name, CheckKind::warning, "subnormal values in the output",
                " (" + juce::String(scan.subnormalCount()) + " samples, " +
                    scan.firstSubnormal().substring(2)};

    return ExtraCheckTexts::validityResult(stressCase.name, true, {},
                                           " (" + juce::String(run->blocksDone()) + " blocks)");
}
