#include "analysis/DroppedDefaults.h"

#include "analysis/CheckRun.h"
#include "analysis/PluginParameters.h"
#include "analysis/SavedState.h"

#include <algorithm>
#include <functional>

namespace
{
constexpr size_t mostTriedAlone = 32;
constexpr size_t triedPerStep = 8;

// Values given to the kept parameters of a new instance; each set is delivered by a block of silence.
using SetUp = std::function<void(const std::vector<PluginParameter>& kept)>;

void setDefaults(const std::vector<PluginParameter>& kept)
{
    for (const auto& parameter : kept)
        parameter.parameter->setValue(parameter.parameter->getDefaultValue());
}

// The far end of the range from the declared default.
float awayFrom(float defaultValue)
{
    return defaultValue < 0.5f ? 1.0f : 0.0f;
}

SetUp moveAway(size_t only)
{
    return [only](const std::vector<PluginParameter>& kept)
    {
        for (size_t i = 0; i < kept.size(); ++i)
            if (only >= kept.size() || i == only)
                kept[i].parameter->setValue(awayFrom(kept[i].parameter->getDefaultValue()));
    };
}

SetUp setTo(size_t index, float value)
{
    return [index, value](const std::vector<PluginParameter>& kept)
    {
        if (index < kept.size())
            kept[index].parameter->setValue(value);
    };
}

// The processor state a new instance saves after `setUps`, prepared as the extra checks prepare; empty when
// no instance could be created.
juce::MemoryBlock stateAfter(const CheckInstances& instances, const std::vector<SetUp>& setUps,
                             size_t* keptCount = nullptr)
{
    auto instance = instances.create();

    if (instance == nullptr)
        return {};

    juce::MemoryBlock state;
    {
        const PluginParameters own(*instance);
        CheckRun run(*instance, false);
        const CheckRun::Input silence = [](juce::AudioBuffer<float>& buffer, int) { buffer.clear(); };

        for (const auto& setUp : setUps)
        {
            setUp(own.kept());
            run.processBlock(silence);
        }

        state = SavedState::of(*instance).processor;

        if (keptCount != nullptr)
            *keptCount = own.kept().size();
    }

    instances.letGo(std::move(instance));
    return state;
}
} // namespace

DroppedDefaultsSearch::DroppedDefaultsSearch(const CheckInstances& instancesToUse) : instances(instancesToUse)
{
}

void DroppedDefaultsSearch::runStep()
{
    const int step = stepsDone++;

    if (step == 0)
    {
        compareAll();
        return;
    }

    if (!suspected)
        return;

    const auto first = (size_t)(step - 1) * triedPerStep;
    const auto end = std::min({first + triedPerStep, parameters, mostTriedAlone});

    for (size_t i = first; i < end; ++i)
        tryAlone(i);
}

void DroppedDefaultsSearch::compareAll()
{
    atDefaults = stateAfter(instances, {setDefaults}, &parameters);

    if (atDefaults.isEmpty() || parameters == 0 || stateAfter(instances, {setDefaults}) != atDefaults)
        return;

    found.compared = (int)parameters;
    suspected = stateAfter(instances, {moveAway(parameters), setDefaults}) != atDefaults;
}

void DroppedDefaultsSearch::tryAlone(size_t index)
{
    if (stateAfter(instances, {setDefaults, moveAway(index), setDefaults}) == atDefaults)
        return;

    const auto text = describe(index);

    if (text.isNotEmpty() && found.dropped++ == 0)
        found.first = text;
}

// Confirms what the plug-in kept: a new instance shows its own start value before the host sets anything;
// set to that value instead of the default, it must save the state it saved after the default. Empty when
// that does not hold: the parameter's state then depends on its history for another reason.
juce::String DroppedDefaultsSearch::describe(size_t index) const
{
    auto instance = instances.create();

    if (instance == nullptr)
        return {};

    const PluginParameters own(*instance);

    if (index >= own.kept().size())
    {
        instances.letGo(std::move(instance));
        return {};
    }

    const auto& parameter = own.kept()[index];
    const auto defaultValue = parameter.parameter->getDefaultValue();
    const auto start = own.valueOf(parameter);
    const auto away = awayFrom(defaultValue);
    const auto defaultText = own.textOf(parameter, defaultValue);
    const auto startText = own.textOf(parameter, start);
    const auto text = "'" + parameter.parameter->getName(64) + "' set to " + defaultText +
                      " (its declared default) on a new instance, the plug-in kept " + startText +
                      ": it saves the state it has at " + startText + ", and set to " + defaultText +
                      " after a move to " + own.textOf(parameter, away) + " it saves another";
    const bool startDiffers = !own.same(parameter, start, defaultValue);
    instances.letGo(std::move(instance));

    if (!startDiffers || stateAfter(instances, {setDefaults, setTo(index, (float)start)}) != atDefaults)
        return {};

    return text;
}
