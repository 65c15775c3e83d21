#pragma once
#include <juce_core/juce_core.h>

/** Where the program keeps and finds its files on this system. Any thread; nothing here creates a folder. */

/** The folder of the per-user settings of the given application name (~/.config/<name>, following
    XDG_CONFIG_HOME; %APPDATA%\<name> on Windows, the roaming application data folder). The properties file
    lands there when its folder name is this folder's full path. */
juce::File userSettingsFolder(const juce::String& applicationName);

/** The folder that holds the running executable. */
juce::File executableFolder();

/** The folder of the files a package installed for the program: "share/korvane" beside the folder of the
    executable (/usr/share/korvane for /usr/bin/korvane). */
juce::File installedDataFolder();

/** True when the running program is an installed copy, that is when its installedDataFolder exists. An
    installed copy never writes beside its executable, whoever runs it (root included). */
bool runsInstalled();

/** The user's data folder of the program: $XDG_DATA_HOME/Korvane, or ~/.local/share/Korvane when that
    variable is unset or not an absolute path; %LOCALAPPDATA%\Korvane on Windows. */
juce::File userDataFolder();

/** Where the session logs go: "Log" in the user's data folder for an installed copy; else "Log" next to the
    executable, or in the user's data folder when that cannot be written to. */
juce::File logFolder();

/** The folder of the language file the program writes (creating or extending it) and reads first: "Language"
    in the user's data folder for an installed copy; else "Language" next to the executable, or in the user's
    data folder when that cannot be written to. */
juce::File languageFolder();

/** The folder of the language file as a package installed it ("Language" in installedDataFolder); the
    program reads it while the user has no language file of their own, and never writes it. */
juce::File installedLanguageFolder();

/** `preferred` when it (or, while it does not exist yet, the nearest existing folder above it) can be written
   to, else `fallback`. */
juce::File writableFolderOr(const juce::File& preferred, const juce::File& fallback);

/** True when this process can create files in the existing folder. */
bool canCreateFilesIn(const juce::File& folder);

/** The standard VST3 folders in the order they are searched: ~/.vst3, /usr/lib/vst3, /usr/local/lib/vst3 on
    Linux; C:\Program Files\Common Files\VST3 and the user's (local application data)\Programs\Common\VST3
    on Windows. */
juce::Array<juce::File> standardVst3Folders();

/** Where the plug-in file chooser starts when nothing was remembered: on Linux the first existing standard
   VST3 folder, else the home folder; on Windows the system-wide application data folder (C:\ProgramData). */
juce::File pluginChooserDefaultFolder();

/** The first existing folder of `candidates`, else `fallback`. */
juce::File firstExistingFolder(const juce::Array<juce::File>& candidates, const juce::File& fallback);

/** The system's folder for temporary files. */
juce::File temporaryFolder();
