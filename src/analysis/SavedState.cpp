#include "analysis/SavedState.h"

namespace
{
// JUCE's VST3 hosting keeps the two parts as base64 text in children of one XML element.
juce::MemoryBlock partOf(const juce::XmlElement& state, const char* part)
{
    juce::MemoryBlock bytes;

    if (const auto* child = state.getChildByName(part))
        bytes.fromBase64Encoding(child->getAllSubText());

    return bytes;
}
} // namespace

SavedState SavedState::of(juce::AudioPluginInstance& instance)
{
    SavedState state;
    instance.getStateInformation(state.whole);
    const auto xml =
        juce::AudioProcessor::getXmlFromBinary(state.whole.getData(), (int)state.whole.getSize());

    if (xml != nullptr && xml->hasTagName("VST3PluginState"))
    {
        state.processor = partOf(*xml, "IComponent");
        state.controller = partOf(*xml, "IEditController");
    }
    else
    {
        state.processor = state.whole;
    }

    return state;
}
