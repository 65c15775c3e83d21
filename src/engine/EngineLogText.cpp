#include "engine/EngineLogText.h"

juce::String routingLogText(const Routing& routing)
{
    juce::String text = "connections:";
    const auto before = text.length();

    for (size_t k = 0; k < routing.vstInSources.size(); ++k)
        for (auto s : routing.vstInSources[k])
            text << " src" << (s + 1) << "->vstIn" << (int)(k + 1);

    for (size_t j = 0; j < routing.deviceOutSources.size(); ++j)
        for (auto v : routing.deviceOutSources[j])
            text << " vstOut" << (v + 1) << "->devOut" << (int)(j + 1);

    if (text.length() == before)
        text << " (none)";
    return text;
}

juce::String muteSoloLogText(bool isIn, int channel, bool mute, bool solo)
{
    return juce::String(isIn ? "VST IN " : "VST OUT ") + juce::String(channel + 1) + ": mute " +
           (mute ? "on" : "off") + ", solo " + (solo ? "on" : "off");
}
