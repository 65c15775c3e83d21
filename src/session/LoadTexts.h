#pragma once
#include <juce_audio_processors/juce_audio_processors.h>

/** The texts of loading a plug-in: log lines (English) and the page's title and status (translated). */

/** [LOAD] text written just before the instance is requested. */
juce::String loadStartLogText(const juce::PluginDescription& description);

/** [LOAD] text written when the instance arrived: the time in the plain 6-digit format, the two memory
    increases in MB with one decimal ("+-0.4" for a decrease). */
juce::String loadCreatedLogText(double elapsedMs, double privateIncreaseMb, double workingSetIncreaseMb);

/** Page title once the instance exists: name, manufacturer and version. */
juce::String loadedTitleText(const juce::PluginDescription& description);

/** Page title of a failed load (translated). */
juce::String failedTitleText(const juce::PluginDescription& description);

/** The failure text shown and logged: the format manager's own error when it gave one, else a translated
    general text. */
juce::String loadErrorText(const juce::String& formatManagerError);
