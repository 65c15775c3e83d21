/*
 * Builds each order's full set channel by channel from ACN types, and recognises a set by
 * comparing it with the built one.
 */
#include "channels/AmbisonicSets.h"

namespace
{
constexpr int maxAmbisonicOrder = 7;
}

juce::AudioChannelSet ambisonicSetOfOrder(int order)
{
    using Set = juce::AudioChannelSet;
    const int numChannels = (order + 1) * (order + 1);
    Set set;

    // ACN 0..3 sit below the top-side speaker types, ACN 4 onwards are contiguous from ambisonicACN4.
    for (int acn = 0; acn < numChannels; ++acn)
        set.addChannel(static_cast<Set::ChannelType>(acn < 4 ? Set::ambisonicACN0 + acn
                                                             : Set::ambisonicACN4 + (acn - 4)));
    return set;
}

int ambisonicOrderOf(const juce::AudioChannelSet& set)
{
    for (int order = 0; order <= maxAmbisonicOrder; ++order)
        if (set.size() == (order + 1) * (order + 1))
            return set == ambisonicSetOfOrder(order) ? order : -1;

    return -1;
}
