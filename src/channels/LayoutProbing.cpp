/*
 * Asks a loaded processor which channel formats it would accept without applying any of them.
 * askMainSets edits a copy of the caller's default layout and passes it to
 * checkBusesLayoutSupported. probeLayout and probeMatrixRow build the per-format and matrix
 * answers on top of it. collectBusInfos separately reads each bus's current state for display.
 */
#include "channels/LayoutProbing.h"

namespace
{
using Layout = juce::AudioProcessor::BusesLayout;

bool hasBus(const juce::AudioProcessor& processor, bool isInput)
{
    return processor.getBusCount(isInput) > 0;
}

// A null set keeps that direction exactly as in the default layout.
bool askMainSets(juce::AudioProcessor& processor, const Layout& defaultLayout,
                 const juce::AudioChannelSet* input, const juce::AudioChannelSet* output)
{
    // Works on a copy, so the caller's default layout stays unchanged for the next question.
    auto layout = defaultLayout;

    // A direction with no buses is left as it is instead of being indexed; the callers answer
    // false for that case before asking.
    if (input != nullptr && !layout.inputBuses.isEmpty())
        layout.inputBuses.getReference(0) = *input;

    if (output != nullptr && !layout.outputBuses.isEmpty())
        layout.outputBuses.getReference(0) = *output;

    return processor.checkBusesLayoutSupported(layout);
}

// Polls every count from 1 to 64 and joins the accepted ones, for example "1,2" for a bus taking
// mono or stereo, or "-" when none is accepted.
juce::String supportedCountsOf(const juce::AudioProcessor::Bus& bus)
{
    juce::StringArray counts;

    for (int n = 1; n <= 64; ++n)
        if (bus.isNumberOfChannelsSupported(n))
            counts.add(juce::String(n));

    return counts.isEmpty() ? juce::String("-") : counts.joinIntoString(",");
}

BusInfo busInfoOf(const juce::AudioProcessor::Bus& bus, bool isInput, int index)
{
    BusInfo info;
    info.isInput = isInput;
    info.isMain = index == 0;
    // Reflects the bus's current layout, not its default one.
    info.enabled = !bus.getCurrentLayout().isDisabled();
    info.index = index;
    // Searched only up to 64 channels, the same bound supportedCounts uses.
    info.maxChannels = bus.getMaxSupportedChannels(64);
    info.name = bus.getName();
    info.supportedCounts = supportedCountsOf(bus);
    info.defaultSet = bus.getDefaultLayout();
    return info;
}
} // namespace

FormatMatrix makeEmptyFormatMatrix(size_t size)
{
    return FormatMatrix(size, std::vector<bool>(size, false));
}

std::vector<BusInfo> collectBusInfos(const juce::AudioProcessor& processor)
{
    std::vector<BusInfo> buses;

    // Inputs come first, then outputs. A null bus is skipped, but each entry still records its
    // bus's real index.
    for (bool isInput : {true, false})
        for (int i = 0; i < processor.getBusCount(isInput); ++i)
            if (auto* bus = processor.getBus(isInput, i))
                buses.push_back(busInfoOf(*bus, isInput, i));

    return buses;
}

LayoutResult probeLayout(juce::AudioProcessor& processor,
                         const juce::AudioProcessor::BusesLayout& defaultLayout, const ChannelFormat& format)
{
    const bool hasInput = hasBus(processor, true), hasOutput = hasBus(processor, false);
    const auto& set = format.channels;

    LayoutResult result{format.name, format.category, set};
    // Three separate questions, because a format may pass IN only yet fail IN=OUT. &&
    // short-circuits, so a plug-in lacking the needed bus is never asked.
    result.inOutOk = hasInput && hasOutput && askMainSets(processor, defaultLayout, &set, &set);
    result.inOnlyOk = hasInput && askMainSets(processor, defaultLayout, &set, nullptr);
    result.outOnlyOk = hasOutput && askMainSets(processor, defaultLayout, nullptr, &set);
    return result;
}

std::vector<bool> probeMatrixRow(juce::AudioProcessor& processor,
                                 const juce::AudioProcessor::BusesLayout& defaultLayout,
                                 const std::vector<ChannelFormat>& matrixFormats, int row)
{
    std::vector<bool> answers(matrixFormats.size(), false);

    // Without both an input and an output bus no pair can be set, so the row stays all false.
    if (!hasBus(processor, true) || !hasBus(processor, false))
        return answers;

    // row must be a valid index into matrixFormats; it is not checked.
    const auto& input = matrixFormats[(size_t)row].channels;

    for (size_t column = 0; column < matrixFormats.size(); ++column)
        answers[column] = askMainSets(processor, defaultLayout, &input, &matrixFormats[column].channels);

    return answers;
}
