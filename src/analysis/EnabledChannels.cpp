#include "analysis/EnabledChannels.h"

int countEnabledChannels(const juce::AudioProcessor& processor, bool isInput)
{
    int total = 0;

    for (int i = 0; i < processor.getBusCount(isInput); ++i)
        if (auto* bus = processor.getBus(isInput, i))
            total += bus->getCurrentLayout().size();

    return total;
}
