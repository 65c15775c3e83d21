/*
 * Counts and sets a processor's bus channels through JUCE's bus and layout accessors.
 */
#include "analysis/EnabledChannels.h"

int countEnabledChannels(const juce::AudioProcessor& processor, bool isInput)
{
    int total = 0;

    // Sums the current layout size of every bus; a null bus is skipped.
    for (int i = 0; i < processor.getBusCount(isInput); ++i)
        if (auto* bus = processor.getBus(isInput, i))
            total += bus->getCurrentLayout().size();

    return total;
}

int mainBusChannels(const juce::AudioProcessor& processor, bool isInput)
{
    const auto* bus = processor.getBus(isInput, 0);
    // Bus 0 is taken as the main bus; a missing or disabled bus gives 0.
    return bus != nullptr && bus->isEnabled() ? bus->getNumberOfChannels() : 0;
}

void applyMainLayouts(juce::AudioPluginInstance& instance, const juce::AudioChannelSet& inSet,
                      const juce::AudioChannelSet& outSet)
{
    const auto current = instance.getBusesLayout();
    auto wanted = current;

    if (!wanted.inputBuses.isEmpty() && !inSet.isDisabled())
        wanted.inputBuses.getReference(0) = inSet;

    if (!wanted.outputBuses.isEmpty() && !outSet.isDisabled())
        wanted.outputBuses.getReference(0) = outSet;

    // The layout is requested only when something changed. Its result is ignored, so a refused
    // layout leaves the plug-in's own.
    if (wanted != current)
        instance.setBusesLayout(wanted);
}
