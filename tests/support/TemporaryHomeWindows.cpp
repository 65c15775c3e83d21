#include "support/TemporaryHome.h"

TemporaryHome::TemporaryHome() : home(juce::File::createTempFile("home"))
{
    home.createDirectory();
    const auto roaming = settingsFolder();
    const auto local = home.getChildFile("AppData/Local");
    roaming.createDirectory();
    local.createDirectory();
    // The shell's user folders (application data among them) are defined in the registry relative to
    // USERPROFILE, which Wine expands from the process's environment.
    environment.set("USERPROFILE", home.getFullPathName());
    environment.set("APPDATA", roaming.getFullPathName());
    environment.set("LOCALAPPDATA", local.getFullPathName());
}

TemporaryHome::~TemporaryHome()
{
    home.deleteRecursively();
}

juce::File TemporaryHome::settingsFolder() const
{
    return home.getChildFile("AppData/Roaming");
}

juce::File TemporaryHome::vst3Folder() const
{
    return home.getChildFile("AppData/Local/Programs/Common/VST3");
}
