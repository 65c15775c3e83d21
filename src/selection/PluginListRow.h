#pragma once
#include <juce_audio_processors/juce_audio_processors.h>

/** The texts of one row of the plug-in list, column by column. */
struct PluginListRow
{
    juce::String name, manufacturer, category, version, path;

    static PluginListRow of(const juce::PluginDescription& description);
};
