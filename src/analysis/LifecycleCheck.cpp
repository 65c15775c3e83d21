#include "analysis/LifecycleCheck.h"

#include "analysis/CheckRun.h"
#include "analysis/ExtraCheckTexts.h"
#include "analysis/NoiseTest.h"

#include <algorithm>

namespace
{
const char* const destroyName = "Destroyed, then a new instance";
const char* const twoName = "Two instances at once";
constexpr int warmUpBlocks = 8;
constexpr int comparedBlocks = 32;
constexpr double tolerance = 1.0e-6;
constexpr juce::int64 firstSeed = 11;
constexpr juce::int64 secondSeed = 12;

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

TwoInstancesRun::TwoInstancesRun(const CheckInstances& instancesToUse)
    : instances(instancesToUse), verdict(ExtraCheckTexts::notRun(twoName))
{
}

TwoInstancesRun::~TwoInstancesRun()
{
    releaseAll();
}

int TwoInstancesRun::slices()
{
    constexpr int runs = 4; // alone, alone, together, alone again
    return runs * ((comparedBlocks + sliceBlocks - 1) / sliceBlocks);
}

void TwoInstancesRun::processSlice()
{
    if (stage == Stage::done)
        return;

    const bool together = stage == Stage::together;
    const bool started = together ? runA != nullptr : aloneRun != nullptr;

    if (!started && !startStage())
    {
        // Only the third run alone may be missing: the plug-in is then not blamed for differing.
        if (stage == Stage::aloneAgain)
            verdict = differenceVerdict(false);

        stage = Stage::done;
        releaseAll();
        return;
    }

    auto& run = together ? *runA : *aloneRun;
    const int blocks = std::min(sliceBlocks, comparedBlocks - run.blocksDone());

    for (int block = 0; block < blocks; ++block)
    {
        if (together)
        {
            runA->processBlock(inputA);
            runB->processBlock(inputB);
        }
        else
        {
            aloneRun->processBlock(aloneInput);
        }
    }

    if (run.blocksDone() >= comparedBlocks)
        finishStage();
}

bool TwoInstancesRun::startStage()
{
    if (stage == Stage::together)
    {
        a = instances.create();
        b = instances.create();

        if (a == nullptr || b == nullptr)
            return false;

        runA = std::make_unique<CheckRun>(*a, true);
        runB = std::make_unique<CheckRun>(*b, true);
        inputA = noiseInput(0.1f, firstSeed);
        inputB = noiseInput(0.1f, secondSeed);
        return true;
    }

    alone = instances.create();

    if (alone == nullptr)
        return false;

    aloneRun = std::make_unique<CheckRun>(*alone, true);
    aloneInput = noiseInput(0.1f, stage == Stage::aloneSecond ? secondSeed : firstSeed);
    return true;
}

void TwoInstancesRun::finishStage()
{
    if (stage == Stage::together)
    {
        double largestA = 0.0, largestB = 0.0;
        const auto differsA = firstDifference(runA->recording(), aloneFirst, tolerance, largestA);
        const auto differsB = firstDifference(runB->recording(), aloneSecond, tolerance, largestB);
        const bool validA = runA->scan().valid();

        if (!validA || !runB->scan().valid())
            verdict = ExtraCheckTexts::validityResult(
                twoName, false,
                (validA ? runB : runA)->scan().firstInvalid() + " in instance " + (validA ? "2" : "1"), {});
        else if (differsA < 0 && differsB < 0)
            verdict = {twoName, InfoRow::passed, "each gives the output it gives alone",
                       largestA == 0.0 && largestB == 0.0 ? " (bit-exact)" : " (within 1e-6)"};
        else
        {
            stage = Stage::aloneAgain; // the instances stay until the verdict
            return;
        }

        stage = Stage::done;
        releaseAll();
        return;
    }

    const auto recording = aloneRun->recording();
    aloneRun.reset();
    instances.letGo(std::move(alone));

    if (stage == Stage::aloneFirst)
    {
        aloneFirst = recording;
        stage = Stage::aloneSecond;
    }
    else if (stage == Stage::aloneSecond)
    {
        aloneSecond = recording;
        stage = Stage::together;
    }
    else
    {
        double largestAlone = 0.0;
        verdict = differenceVerdict(firstDifference(recording, aloneFirst, tolerance, largestAlone) < 0);
        stage = Stage::done;
        releaseAll();
    }
}

ExtraCheckResult TwoInstancesRun::result() const
{
    return verdict;
}

ExtraCheckResult TwoInstancesRun::differenceVerdict(bool aloneRepeats) const
{
    if (!aloneRepeats)
        return {twoName,
                InfoRow::passed,
                "output valid; not compared (an instance alone does not repeat its own output)",
                {}};

    double largest = 0.0;
    const auto differsA = firstDifference(runA->recording(), aloneFirst, tolerance, largest);
    const bool firstDiffers = differsA >= 0;
    const auto& run = firstDiffers ? *runA : *runB;
    const auto& aloneOutput = firstDiffers ? aloneFirst : aloneSecond;
    const auto index =
        firstDiffers ? differsA : firstDifference(runB->recording(), aloneSecond, tolerance, largest);

    return {twoName, InfoRow::failed, "the output differs from the output of an instance alone",
            " in instance " + juce::String(firstDiffers ? 1 : 2) +
                describeDifference(run.recording(), aloneOutput, index, run.channels())};
}

void TwoInstancesRun::releaseAll()
{
    aloneRun.reset();
    instances.letGo(std::move(alone));
    runB.reset();
    runA.reset();
    instances.letGo(std::move(a));
    instances.letGo(std::move(b));
}
