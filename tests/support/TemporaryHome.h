#pragma once
#include "support/ScopedEnvironment.h"

#include <juce_core/juce_core.h>

/** Points HOME (and the XDG folders below it; on Windows USERPROFILE, APPDATA and LOCALAPPDATA) at a fresh
    temporary folder for the life of a test, so that the settings, ~/.vst3 and ~/.local/share are the test's
   own. Restores the old values afterwards. */
class TemporaryHome
{
public:
    TemporaryHome();
    ~TemporaryHome();
    const juce::File& folder() const { return home; }

    /** Where the system keeps per-user settings in this home: .config on Linux, AppData\Roaming on Windows.
     */
    juce::File settingsFolder() const;

    /** The user's own standard VST3 folder in this home: .vst3 on Linux, AppData\Local\Programs\Common\VST3
        on Windows. Not created. */
    juce::File vst3Folder() const;

private:
    juce::File home;
    ScopedEnvironment environment;
};
