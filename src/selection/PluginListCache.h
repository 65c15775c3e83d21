#pragma once
#include <juce_audio_processors/juce_audio_processors.h>

/** The plug-in list kept between runs: "PluginList.xml" in the settings folder "Korvane" (the same folder in
    automation runs), in the XML form of juce::KnownPluginList. Message thread. */
struct PluginListCache
{
    static juce::File file();

    /** Fills `list` from `cacheFile`; a missing, unreadable or foreign file leaves it empty. */
    static void read(juce::KnownPluginList& list, const juce::File& cacheFile);

    /** Writes `list` to `cacheFile`, creating its folder. Returns "" or what went wrong. */
    static juce::String write(const juce::KnownPluginList& list, const juce::File& cacheFile);
};
