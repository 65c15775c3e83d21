/*
 * Runs the parameter cases on an instance of its own, which is created when a step first needs it
 * and replaced after any case whose output failed the scan. Each case counts toward one tally;
 * one-at-a-time cases also compare the plug-in's own value before and after. Between cases, every
 * parameter goes back to its default. results() turns the tallies into rows.
 */
#include "analysis/ParameterCheck.h"

#include "analysis/ExtraCheckTexts.h"
#include "analysis/PlainNumber.h"
#include "analysis/PluginParameters.h"

namespace
{
// Blocks processed for each min, max or random case.
constexpr int caseBlocks = 8;
// The sweep's step is 1/(16 - 1): block 0 sets 0, block 1 about 0.0667, block 15 sets 1.
constexpr int sweepBlocks = 16;
constexpr int randomValues = 3;
// Both seeds are offset by the parameter's index, so each parameter draws its own random values.
constexpr juce::int64 oneAtATimeSeed = 5678;
constexpr juce::int64 allAtOnceSeed = 9000;

// The five values of a case: minimum, maximum and three random ones from a seed of the parameter or set.
float caseValue(int which, juce::int64 seed)
{
    if (which == 0)
        return 0.0f;

    if (which == 1)
        return 1.0f;

    // A fresh generator each call, so a given seed and `which` always give the same value. `which`
    // 2 keeps the first draw, 3 the second and 4 the third.
    juce::Random random(seed);
    float value = 0.0f;

    for (int i = 1; i < which; ++i)
        value = random.nextFloat();

    return value;
}

juce::String valueName(int which, float value)
{
    if (which == 0)
        return "at minimum (0)";

    if (which == 1)
        return "at maximum (1)";

    // Uses the %g format, so 0.25 reads "at 0.25".
    return "at " + plainNumber(value);
}
} // namespace

// The noise input is built once here and fed to every block of every case.
ParameterCheck::ParameterCheck(const CheckInstances& instancesToUse)
    : instances(instancesToUse), noise(noiseInput(0.1f, 1234))
{
}

ParameterCheck::~ParameterCheck()
{
    // The run was built on this instance, so it goes before the instance is handed back.
    run.reset();
    instances.letGo(std::move(instance));
}

std::vector<juce::AudioProcessorParameter*>
ParameterCheck::automatableParameters(const juce::AudioProcessor& processor)
{
    std::vector<juce::AudioProcessorParameter*> automatable;

    for (auto* parameter : processor.getParameters())
        if (parameter->isAutomatable() && !isMeterCategory(parameter->getCategory()))
            automatable.push_back(parameter);

    return automatable;
}

// Creates the instance lazily. A failed creation sets couldNotCreate, so later steps return false
// at once instead of trying again.
bool ParameterCheck::ensureInstance()
{
    if (instance != nullptr)
        return true;

    if (couldNotCreate)
        return false;

    instance = instances.create();

    if (instance == nullptr)
    {
        couldNotCreate = true;
        return false;
    }

    // The parameter list, own values and run all belong to this instance and are rebuilt with it.
    parameters = automatableParameters(*instance);
    ownValues = std::make_unique<PluginParameters>(*instance);
    run = std::make_unique<CheckRun>(*instance, false);
    return true;
}

// After this, the next ensureInstance builds a new instance. The parameter pointers are cleared
// because they point into the old one.
void ParameterCheck::replaceInstance()
{
    run.reset();
    ownValues.reset();
    instances.letGo(std::move(instance));
    parameters.clear();
}

void ParameterCheck::runCase(Tally& tally, const juce::String& what,
                             const std::function<void(int block)>& beforeBlock, int blocks,
                             const std::function<void()>& afterBlocks)
{
    ++tally.cases;
    // Clears the scan, so each case's verdict covers only its own blocks.
    run->resetScan();

    for (int block = 0; block < blocks; ++block)
    {
        beforeBlock(block);
        run->processBlock(noise);
    }

    if (afterBlocks)
        afterBlocks();

    // Defaults are restored only after valid output. A failed case throws the instance away, so
    // there is nothing to reset.
    if (run->scan().valid())
    {
        for (auto* parameter : parameters)
            parameter->setValue(parameter->getDefaultValue());

        return;
    }

    // Only the first failure is kept, for example " (first at block 3, channel 1, sample 17: NaN)
    // with parameter 'Gain' at maximum (1)".
    if (tally.failed++ == 0)
        tally.firstFailure = run->scan().firstInvalid() + " with " + what;

    replaceInstance();
}

void ParameterCheck::oneAtATime(int index)
{
    for (int which = 0; which < 2 + randomValues; ++which)
    {
        // Checked on every pass, since a failed value replaces the instance and a new one may not
        // be created or may have fewer parameters.
        if (!ensureInstance() || index >= (int)parameters.size())
            return;

        auto* parameter = parameters[(size_t)index];
        const float value = caseValue(which, oneAtATimeSeed + index);
        const auto what = "parameter '" + parameter->getName(64) + "' " + valueName(which, value);
        // Parameters that are not in the plug-in's kept list (for example, hidden ones) still get
        // output checks but no applied check. In that case `before` stays 0 and is never read.
        const auto* own = ownValues->find(parameter);
        // Read before the case so that checkApplied can tell a dropped change from one that was
        // taken.
        const double before = own != nullptr ? ownValues->valueOf(*own) : 0.0;
        runCase(
            single, what, [parameter, value](int) { parameter->setValue(value); }, caseBlocks,
            [this, own, value, before]
            {
                if (own != nullptr)
                    checkApplied(*own, value, before);
            });
    }
}

void ParameterCheck::allAtOnce()
{
    for (int which = 0; which < 2 + randomValues; ++which)
    {
        if (!ensureInstance() || parameters.empty())
            return;

        // Random sets are numbered 1 to 3 (`which` 2 to 4). For min and max, valueName ignores the
        // value it is passed.
        const auto what = which < 2
                              ? "every parameter " + valueName(which, 0.0f)
                              : "every parameter at random values (set " + juce::String(which - 1) + ")";
        runCase(
            together, what,
            [this, which](int)
            {
                // Every block sets the same values again, and each parameter gets its own seed, so
                // a random set differs from parameter to parameter.
                for (size_t i = 0; i < parameters.size(); ++i)
                    parameters[i]->setValue(caseValue(which, allAtOnceSeed + (juce::int64)i));
            },
            caseBlocks);
    }
}

void ParameterCheck::sweep(int index)
{
    if (!ensureInstance() || index >= (int)parameters.size())
        return;

    auto* parameter = parameters[(size_t)index];
    runCase(
        swept, "parameter '" + parameter->getName(64) + "' swept from 0 to 1",
        [parameter](int block) { parameter->setValue((float)block / (float)(sweepBlocks - 1)); },
        sweepBlocks);
}

// Passes if the plug-in shows the value set, if it moved away from `before` to anything else, or
// if the value set equals `before`, since then no change could be seen. Only a kept `before`
// counts as a failure. Example: with stepCount 1, before 0 and value 0.3, round(0.3) equals
// round(0) and the check passes. With value 0.8 and `now` still 0, it fails.
void ParameterCheck::checkApplied(const PluginParameter& parameter, float value, double before)
{
    ++applied.cases;
    const double now = ownValues->valueOf(parameter);

    if (ownValues->same(parameter, now, value) || !ownValues->same(parameter, now, before) ||
        ownValues->same(parameter, value, before))
        return;

    if (applied.failed++ == 0)
        applied.firstFailure = ": '" + parameter.parameter->getName(64) + "' set to " +
                               ownValues->textOf(parameter, value) + ", the plug-in kept " +
                               ownValues->textOf(parameter, now);
}

ExtraCheckResult ParameterCheck::appliedVerdict() const
{
    const auto changes = juce::String(applied.cases) + " changes";

    const auto& defaults = droppedDefaults.result();

    // Defaults dropped by the saved-state search fail this row even when every change was applied.
    // When changes were also dropped, their text wins.
    if (applied.failed == 0 && defaults.dropped > 0)
        return {applied.name, CheckKind::failed, "host value not applied",
                ": " + defaults.first + " (" + juce::String(defaults.dropped) + " of " +
                    juce::String(defaults.compared) + " parameters)"};

    if (applied.failed == 0)
        return {applied.name, CheckKind::passed, "every value set reached the plug-in", " (" + changes + ")"};

    return {applied.name, CheckKind::failed, "host value not applied",
            applied.firstFailure + " (" + juce::String(applied.failed) + " of " + changes + ")"};
}

ExtraCheckResult ParameterCheck::verdict(const Tally& tally) const
{
    if (tally.failed == 0)
        return {tally.name, CheckKind::passed, ExtraCheckTexts::validOutput,
                " (" + juce::String(tally.cases) + " cases)"};

    return {tally.name, CheckKind::failed, ExtraCheckTexts::invalidOutput,
            tally.firstFailure + "; " + juce::String(tally.failed) + " of " + juce::String(tally.cases) +
                " cases failed"};
}

// The not-run row appears only when creation failed before any case ran. Once some cases have run,
// their verdicts are given instead.
std::vector<ExtraCheckResult> ParameterCheck::results() const
{
    if (couldNotCreate && single.cases + together.cases + swept.cases == 0)
        return {ExtraCheckTexts::notRun(single.name)};

    // When neither one-at-a-time nor sweep cases ran, there were no automatable parameters to
    // check.
    if (single.cases == 0 && swept.cases == 0)
        return {{single.name, CheckKind::passed, "no automatable parameters", {}}};

    return {verdict(single), verdict(together), verdict(swept), appliedVerdict()};
}
