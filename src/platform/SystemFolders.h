#pragma once
#include <juce_core/juce_core.h>

/** Where the program keeps and finds its files on this system. Any thread; nothing here creates a folder. */

/** The folder of the per-user settings of the given application name (~/.config/<name>, following
    XDG_CONFIG_HOME). The properties file lands there when its folder name is this folder's full path. */
juce::File userSettingsFolder(const juce::String& applicationName);

/** The folder that holds the running executable. */
juce::File executableFolder();

/** "Log" next to the executable, or ~/.local/share/Korvane/Log when that cannot be written to. */
juce::File logFolder();

/** "Language" next to the executable, or ~/.local/share/Korvane/Language when that cannot be written to. */
juce::File languageFolder();

/** `preferred` when it (or, while it does not exist yet, the nearest existing folder above it) can be written
   to, else `fallback`. */
juce::File writableFolderOr(const juce::File& preferred, const juce::File& fallback);

/** The standard VST3 folders in the order they are searched: ~/.vst3, /usr/lib/vst3, /usr/local/lib/vst3. */
juce::Array<juce::File> standardVst3Folders();

/** Where the plug-in file chooser starts when nothing was remembered: the first existing standard VST3
   folder, else the home folder. */
juce::File pluginChooserDefaultFolder();

/** The first existing folder of `candidates`, else `fallback`. */
juce::File firstExistingFolder(const juce::Array<juce::File>& candidates, const juce::File& fallback);

/** The system's folder for temporary files. */
juce::File temporaryFolder();
