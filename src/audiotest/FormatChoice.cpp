/*
 * Builds one side's format list from the layout probe results, adding the side's default set when
 * no accepted result matches it.
 */
#include "audiotest/FormatChoice.h"

#include "channels/FormatCatalogue.h"

#include <algorithm>

std::vector<FormatChoice> buildFormatChoices(const std::vector<LayoutResult>& results, bool isIn,
                                             const juce::AudioChannelSet& defaultSet)
{
    std::vector<FormatChoice> choices;

    for (const auto& result : results)
        if (result.inOutOk || (isIn ? result.inOnlyOk : result.outOnlyOk))
            choices.push_back({result.name, result.channels, result.channels.size()});

    const auto hasDefault = std::any_of(choices.begin(), choices.end(),
                                        [&defaultSet](const FormatChoice& c) { return c.set == defaultSet; });

    if (!defaultSet.isDisabled() && !hasDefault)
    {
        choices.push_back({formatNameOf(defaultSet), defaultSet, defaultSet.size()});
        // Stable, so equal counts keep probe order and the appended default comes last among them;
        // e.g. counts 2, 1, 6 plus a default of 4 become 1, 2, 4, 6.
        std::stable_sort(choices.begin(), choices.end(),
                         [](const FormatChoice& a, const FormatChoice& b)
                         { return a.channelCount < b.channelCount; });
    }

    return choices;
}
