#include "analysis/StateCheck.h"

#include "analysis/CheckRun.h"
#include "analysis/ExtraCheckTexts.h"
#include "analysis/ParameterCheck.h"
#include "analysis/PlainNumber.h"

#include <cmath>

namespace
{
const char* const stateName = "State save and restore";
constexpr int blocks = 16;
constexpr juce::int64 valueSeed = 31;
constexpr juce::int64 noiseSeed = 32;
constexpr double valueTolerance = 1.0e-5;
constexpr double outputTolerance = 1.0e-6;

// A stepped parameter keeps only its steps; the value is put on one so that a restored value can match it.
float onStep(const juce::AudioProcessorParameter& parameter, float value)
{
    const int steps = parameter.getNumSteps();

    if (!parameter.isDiscrete() || steps < 2)
        return value;

    return (float)std::round(value * (float)(steps - 1)) / (float)(steps - 1);
}

std::vector<float> outputFor(CheckRun& run)
{
    run.restart();
    run.processBlocks(noiseInput(0.1f, noiseSeed), blocks);
    return run.recording();
}

// The first automatable parameter whose value differs, described; empty when all match.
juce::String firstValueMismatch(const std::vector<juce::AudioProcessorParameter*>& saved,
                                const std::vector<juce::AudioProcessorParameter*>& restored)
{
    if (saved.size() != restored.size())
        return " (" + juce::String((int)restored.size()) + " automatable parameters after restoring, " +
               juce::String((int)saved.size()) + " before)";

    int mismatches = 0;
    juce::String first;

    for (size_t i = 0; i < saved.size(); ++i)
    {
        const float before = saved[i]->getValue();
        const float after = restored[i]->getValue();

        if (std::abs((double)before - (double)after) > valueTolerance && mismatches++ == 0)
            first =
                "'" + saved[i]->getName(64) + "' is " + plainNumber(after) + ", was " + plainNumber(before);
    }

    if (mismatches == 0)
        return {};

    return " (" + first + "; " + juce::String(mismatches) + " of " + juce::String((int)saved.size()) +
           " parameters)";
}
} // namespace

StateCheckRun::StateCheckRun(const CheckInstances& instancesToUse)
    : instances(instancesToUse), verdict(ExtraCheckTexts::notRun(stateName))
{
}

StateCheckRun::~StateCheckRun()
{
    releaseAll();
}

void StateCheckRun::processSlice()
{
    const int slice = slicesDone++;

    if (finished)
        return;

    switch (slice)
    {
    case 0:
        finished = !createAndSettle();
        break;
    case 1:
        finished = !saveAndRestore();
        break;
    case 2:
        savedRun = std::make_unique<CheckRun>(*saved, true);
        restoredRun = std::make_unique<CheckRun>(*restored, true);
        break;
    case 3:
        savedOutput = outputFor(*savedRun);
        break;
    case 4:
        restoredOutput = outputFor(*restoredRun);
        break;
    default:
        savedAgain = outputFor(*savedRun);
        verdict = outputVerdict();
        finished = true;
        break;
    }

    if (finished)
        releaseAll();
}

ExtraCheckResult StateCheckRun::result() const
{
    return verdict;
}

bool StateCheckRun::createAndSettle()
{
    saved = instances.create();
    restored = instances.create();

    if (saved == nullptr || restored == nullptr)
        return false;

    // A few blocks let the processor take the values as a host's automation would deliver them.
    CheckRun settle(*saved, false);
    juce::Random random(valueSeed);

    for (auto* parameter : ParameterCheck::automatableParameters(*saved))
        parameter->setValue(onStep(*parameter, random.nextFloat()));

    settle.processBlocks(noiseInput(0.1f, noiseSeed), 4);
    return true;
}

bool StateCheckRun::saveAndRestore()
{
    juce::MemoryBlock state;
    saved->getStateInformation(state);
    restored->setStateInformation(state.getData(), (int)state.getSize());

    const auto mismatch = firstValueMismatch(ParameterCheck::automatableParameters(*saved),
                                             ParameterCheck::automatableParameters(*restored));

    if (mismatch.isEmpty())
        return true;

    verdict = {stateName, InfoRow::failed, "a parameter value was not restored", mismatch};
    return false;
}

ExtraCheckResult StateCheckRun::outputVerdict() const
{
    double largestSelf = 0.0, largest = 0.0;
    const bool repeats = firstDifference(savedAgain, savedOutput, outputTolerance, largestSelf) < 0;
    const bool deterministic = repeats && largestSelf == 0.0;
    const auto differs = firstDifference(restoredOutput, savedOutput, outputTolerance, largest);
    const juce::String parameters =
        juce::String((int)ParameterCheck::automatableParameters(*saved).size()) + " parameters";

    if (!repeats)
        return {stateName, InfoRow::passed, "parameter values match; output not compared (not repeatable)",
                " (" + parameters + ")"};

    if (differs >= 0)
        return {stateName, InfoRow::failed, "the output differs after restoring the state",
                describeDifference(restoredOutput, savedOutput, differs, restoredRun->channels())};

    const juce::String exactness =
        largest == 0.0 ? "bit-exact" : "within 1e-6, largest difference " + plainNumber(largest);
    return {stateName, InfoRow::passed, "parameter values and output match",
            " (" + parameters + ", output " + exactness + ", " +
                (deterministic ? "deterministic" : "not bit-exact deterministic") + ")"};
}

void StateCheckRun::releaseAll()
{
    restoredRun.reset();
    savedRun.reset();
    instances.letGo(std::move(saved));
    instances.letGo(std::move(restored));
}
