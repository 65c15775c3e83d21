#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The latency the plug-in itself reports, in samples (negative answers count as 0).

    JUCE's VST3 hosting fetches a VST3 plug-in's latency only when the instance is prepared (or the plug-in
    announces a change), so before the first prepare getLatencySamples reads 0 for nearly every VST3 plug-in.
    For a VST3 instance this asks the plug-in's audio processor directly; any other instance is asked through
    getLatencySamples. Message thread. */
int latencyReportedBy(juce::AudioPluginInstance& instance);
