#include "analysis/StateCheck.h"

#include "analysis/ExactlyEqual.h"
#include "analysis/ExtraCheckTexts.h"
#include "analysis/PlainNumber.h"

#include <cmath>

namespace
{
constexpr int outputBlocks = 16;
constexpr int probeBlocks = 4;
constexpr int probesPerStep = 8;
constexpr juce::int64 valueSeed = 31;
constexpr juce::int64 stateNoiseSeed = 32;
constexpr double outputTolerance = 1.0e-6;

// A stepped parameter keeps only its steps; the value is put on one so that a restored value can match it.
float onStep(const PluginParameter& parameter, float value)
{
    if (parameter.stepCount < 1)
        return value;

    return (float)std::round(value * (float)parameter.stepCount) / (float)parameter.stepCount;
}

std::vector<float> outputFor(CheckRun& run, int count)
{
    run.restart();
    run.processBlocks(noiseInput(0.1f, stateNoiseSeed), count);
    return run.recording();
}

// Gives the kept parameters their seeded random values and lets the processor take them, as a host's
// automation would deliver them, in a few blocks. Each parameter goes to 0, 1 and 0 first, a block of silence
// each: a framework that skips a change equal to its own copy of the value (seeded from the declared default,
// while the plug-in starts elsewhere) then holds every value set, whatever it started with, and the check
// judges the restore of values the plug-in really took. Whether the host's first change arrives is the
// parameter check's question.
void settleAtSeededValues(juce::AudioPluginInstance& instance, const PluginParameters& parameters)
{
    CheckRun settle(instance, false);
    const CheckRun::Input silence = [](juce::AudioBuffer<float>& buffer, int) { buffer.clear(); };

    for (const auto end : {0.0f, 1.0f, 0.0f})
    {
        for (const auto& parameter : parameters.kept())
            parameter.parameter->setValue(end);

        settle.processBlock(silence);
    }

    juce::Random random(valueSeed);

    for (const auto& parameter : parameters.kept())
        parameter.parameter->setValue(onStep(parameter, random.nextFloat()));

    settle.processBlocks(noiseInput(0.1f, stateNoiseSeed), 4);
}

// What one value of a parameter leaves behind on an instance: its state and a short output.
struct Trace
{
    SavedState state;
    std::vector<float> output;
    std::vector<juce::uint8> midi;
};

Trace traceAt(juce::AudioPluginInstance& instance, CheckRun& run, const PluginParameter& parameter,
              float value)
{
    parameter.parameter->setValue(value);
    Trace trace;
    trace.output = outputFor(run, probeBlocks);
    trace.midi = run.midiRecording();
    trace.state = SavedState::of(instance);
    return trace;
}
} // namespace

StateCheckRun::StateCheckRun(const CheckInstances& instancesToUse)
    : instances(instancesToUse), verdict(ExtraCheckTexts::notRun(stateCheckName))
{
}

StateCheckRun::~StateCheckRun()
{
    releaseAll();
}

void StateCheckRun::runStep()
{
    const int step = stepsDone++;

    if (finished)
        return;

    switch (step)
    {
    case 0:
        finished = !createAndSettle();
        break;
    case 1:
        saveAndRestore();
        break;
    case 2:
        savedRun = std::make_unique<CheckRun>(*saved, true);
        restoredRun = std::make_unique<CheckRun>(*restored, true);
        break;
    case 3:
        savedOutput = outputFor(*savedRun, outputBlocks);
        savedMidi = savedRun->midiRecording();
        break;
    case 4:
        restoredOutput = outputFor(*restoredRun, outputBlocks);
        restoredMidi = restoredRun->midiRecording();
        break;
    case 5:
        compareOutputs();
        break;
    case 6:
        createNewPair();
        break;
    case 7:
        compareNewPair();
        break;
    default:
        probeMismatches();
        break;
    }

    if (step == steps - 1)
    {
        verdict = stateVerdict(evidence);
        finished = true;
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

    savedParameters = std::make_unique<PluginParameters>(*saved);
    settleAtSeededValues(*saved, *savedParameters);
    return true;
}

void StateCheckRun::saveAndRestore()
{
    const auto state = SavedState::of(*saved);
    restored->setStateInformation(state.whole.getData(), (int)state.whole.getSize());
    evidence.processorStateKept = SavedState::of(*restored).processor == state.processor;

    // The controller of the reopened instance is read afresh: the host reads it only after handing it the
    // processor's state, not after the controller's own.
    restoredParameters = std::make_unique<PluginParameters>(*restored);
    const auto& before = savedParameters->kept();
    const auto& after = restoredParameters->kept();
    evidence.parameters = (int)before.size();
    evidence.restoredParameters = (int)after.size();

    if (before.size() != after.size())
        return;

    for (size_t i = 0; i < before.size(); ++i)
    {
        const double was = savedParameters->valueOf(before[i]);
        const double is = restoredParameters->valueOf(after[i]);

        if (savedParameters->same(before[i], was, is))
            continue;

        StateMismatch mismatch;
        mismatch.name = before[i].parameter->getName(64);
        mismatch.savedText = savedParameters->textOf(before[i], was);
        mismatch.restoredText = restoredParameters->textOf(after[i], is);

        // A text that hides the difference ("0.00" for 0 and 0.0028) gets the value with it.
        if (mismatch.savedText == mismatch.restoredText)
        {
            mismatch.savedText << " (" << plainNumber(was) << ")";
            mismatch.restoredText << " (" << plainNumber(is) << ")";
        }
        evidence.mismatches.push_back(mismatch);
        mismatched.push_back({i, was, is});
    }
}

void StateCheckRun::compareOutputs()
{
    const auto savedAgain = outputFor(*savedRun, outputBlocks);
    double largestSelf = 0.0;
    evidence.repeats = firstDifference(savedAgain, savedOutput, outputTolerance, largestSelf) < 0 &&
                       savedRun->midiRecording() == savedMidi;
    evidence.deterministic = evidence.repeats && exactlyEqual(largestSelf, 0.0);
    const auto differs =
        firstDifference(restoredOutput, savedOutput, outputTolerance, evidence.largestOutputDifference);
    evidence.outputsDiffer = differs >= 0 || restoredMidi != savedMidi;

    if (differs >= 0)
        evidence.outputDifferenceText =
            describeDifference(restoredOutput, savedOutput, differs, restoredRun->channels());
    else if (evidence.outputsDiffer)
        evidence.outputDifferenceText = " (the MIDI output differs)";
}

void StateCheckRun::createNewPair()
{
    if (!evidence.repeats || !evidence.outputsDiffer)
        return;

    newFirst = instances.create();
    newSecond = instances.create();

    if (newFirst == nullptr || newSecond == nullptr)
        return;

    settleAtSeededValues(*newFirst, PluginParameters(*newFirst));
    settleAtSeededValues(*newSecond, PluginParameters(*newSecond));
}

void StateCheckRun::compareNewPair()
{
    if (newFirst != nullptr && newSecond != nullptr)
    {
        CheckRun firstRun(*newFirst, true);
        CheckRun secondRun(*newSecond, true);
        const auto firstOutput = outputFor(firstRun, outputBlocks);
        const auto secondOutput = outputFor(secondRun, outputBlocks);
        double largest = 0.0;
        const auto differs = firstDifference(secondOutput, firstOutput, outputTolerance, largest);
        evidence.newInstancesAgree = differs < 0 && secondRun.midiRecording() == firstRun.midiRecording();

        if (differs >= 0)
            evidence.newInstancesDifferenceText =
                describeDifference(secondOutput, firstOutput, differs, secondRun.channels());
        else if (!evidence.newInstancesAgree)
            evidence.newInstancesDifferenceText = " (the MIDI output differs)";
    }

    instances.letGo(std::move(newFirst));
    instances.letGo(std::move(newSecond));
}

void StateCheckRun::probeMismatches()
{
    if (restoredParameters == nullptr || restoredRun == nullptr)
        return;

    for (int n = 0; n < probesPerStep && probed < mismatched.size(); ++n, ++probed)
    {
        const auto& values = mismatched[probed];
        const auto& parameter = restoredParameters->kept()[values.index];
        const auto atSaved = traceAt(*restored, *restoredRun, parameter, (float)values.saved);
        const auto atRestored = traceAt(*restored, *restoredRun, parameter, (float)values.restored);
        double largest = 0.0;

        auto& mismatch = evidence.mismatches[probed];
        mismatch.probed = true;
        mismatch.changesProcessorState = atSaved.state.processor != atRestored.state.processor;
        mismatch.changesControllerState = atSaved.state.controller != atRestored.state.controller;
        mismatch.changesOutput =
            firstDifference(atSaved.output, atRestored.output, outputTolerance, largest) >= 0 ||
            atSaved.midi != atRestored.midi;
    }
}

void StateCheckRun::releaseAll()
{
    restoredRun.reset();
    savedRun.reset();
    savedParameters.reset();
    restoredParameters.reset();
    instances.letGo(std::move(saved));
    instances.letGo(std::move(restored));
    instances.letGo(std::move(newFirst));
    instances.letGo(std::move(newSecond));
}
