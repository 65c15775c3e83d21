#include "analysis/LifecycleCheck.h"

#include "analysis/CheckRun.h"
#include "analysis/ExtraCheckTexts.h"
#include "analysis/NoiseTest.h"

namespace
{
const char* const destroyName = "Destroyed, then a new instance";
const char* const twoName = "Two instances at once";
constexpr int warmUpBlocks = 8;
constexpr int comparedBlocks = 32;
constexpr double tolerance = 1.0e-6;
constexpr juce::int64 firstSeed = 11;
constexpr juce::int64 secondSeed = 12;

// The output of a new instance processing its noise alone.
bool recordAlone(const CheckInstances& instances, juce::int64 seed, std::vector<float>& output)
{
    auto instance = instances.create();

    if (instance == nullptr)
        return false;

    {
        CheckRun run(*instance, true);
        run.processBlocks(noiseInput(0.1f, seed), comparedBlocks);
        output = run.recording();
    }

    instances.letGo(std::move(instance));
    return true;
}
} // namespace

ExtraCheckResult checkDestroyThenCreate(const CheckInstances& instances)
{
    auto first = instances.create();

    if (first == nullptr)
        return ExtraCheckTexts::notRun(destroyName);

    {
        CheckRun run(*first, false);
        run.processBlocks(noiseInput(0.1f, firstSeed), warmUpBlocks);
    }

    first.reset(); // destroyed here and now, on purpose

    auto second = instances.create();

    if (second == nullptr)
        return ExtraCheckTexts::notRun(destroyName);

    const auto result = runNoiseTest(*second, CheckRun::sampleRate, CheckRun::blockSize);
    instances.letGo(std::move(second));

    const juce::String failurePhrase = ExtraCheckTexts::invalidOutput;
    return ExtraCheckTexts::validityResult(destroyName, result.ok,
                                           result.text.fromFirstOccurrenceOf(failurePhrase, false, false),
                                           result.text.fromFirstOccurrenceOf("ok", false, false));
}

ExtraCheckResult checkTwoInstances(const CheckInstances& instances)
{
    std::vector<float> aloneFirst, aloneSecond;

    if (!recordAlone(instances, firstSeed, aloneFirst) || !recordAlone(instances, secondSeed, aloneSecond))
        return ExtraCheckTexts::notRun(twoName);

    auto a = instances.create();
    auto b = instances.create();

    if (a == nullptr || b == nullptr)
    {
        instances.letGo(std::move(a));
        instances.letGo(std::move(b));
        return ExtraCheckTexts::notRun(twoName);
    }

    ExtraCheckResult result;
    {
        CheckRun runA(*a, true);
        CheckRun runB(*b, true);
        const auto inputA = noiseInput(0.1f, firstSeed);
        const auto inputB = noiseInput(0.1f, secondSeed);

        for (int block = 0; block < comparedBlocks; ++block)
        {
            runA.processBlock(inputA);
            runB.processBlock(inputB);
        }

        double largestA = 0.0, largestB = 0.0;
        const auto differsA = firstDifference(runA.recording(), aloneFirst, tolerance, largestA);
        const auto differsB = firstDifference(runB.recording(), aloneSecond, tolerance, largestB);

        if (!runA.scan().valid() || !runB.scan().valid())
        {
            const auto& bad = runA.scan().valid() ? runB.scan() : runA.scan();
            result = ExtraCheckTexts::validityResult(
                twoName, false, bad.firstInvalid() + " in instance " + (runA.scan().valid() ? "2" : "1"), {});
        }
        else if (differsA < 0 && differsB < 0)
        {
            result = {twoName, InfoRow::passed, "each gives the output it gives alone",
                      largestA == 0.0 && largestB == 0.0 ? " (bit-exact)" : " (within 1e-6)"};
        }
        else
        {
            // Only a plug-in that repeats itself alone can be blamed for differing when not alone.
            std::vector<float> aloneAgain;
            double largestAlone = 0.0;
            const bool repeats = recordAlone(instances, firstSeed, aloneAgain) &&
                                 firstDifference(aloneAgain, aloneFirst, tolerance, largestAlone) < 0;
            const bool firstDiffers = differsA >= 0;
            const auto& run = firstDiffers ? runA : runB;
            const auto& alone = firstDiffers ? aloneFirst : aloneSecond;

            if (repeats)
                result = {twoName, InfoRow::failed, "the output differs from the output of an instance alone",
                          " in instance " + juce::String(firstDiffers ? 1 : 2) +
                              describeDifference(run.recording(), alone, firstDiffers ? differsA : differsB,
                                                 run.channels())};
            else
                result = {twoName,
                          InfoRow::passed,
                          "output valid; not compared (an instance alone does not "
                          "repeat its own output)",
                          {}};
        }
    }

    instances.letGo(std::move(a));
    instances.letGo(std::move(b));
    return result;
}
