#include "platform/SystemFolders.h"

namespace
{
// %APPDATA% and %LOCALAPPDATA% as this process's environment gives them, which is where Windows points them
// and where a launcher (or a test) that moves the user's folders for one program points them; the shell's
// folder when the variable is unset or not an absolute path.
juce::File applicationDataFolder(const char* variable, juce::File::SpecialLocationType shellFolder)
{
    const auto value = juce::SystemStats::getEnvironmentVariable(variable, {});
    return juce::File::isAbsolutePath(value) ? juce::File(value)
                                             : juce::File::getSpecialLocation(shellFolder);
}

juce::File localApplicationData()
{
    return applicationDataFolder("LOCALAPPDATA", juce::File::windowsLocalAppData);
}
} // namespace

juce::File userSettingsFolder(const juce::String& applicationName)
{
    return applicationDataFolder("APPDATA", juce::File::userApplicationDataDirectory)
        .getChildFile(applicationName);
}

juce::File userDataFolder()
{
    return localApplicationData().getChildFile("Korvane");
}

bool canCreateFilesIn(const juce::File& folder)
{
    // Windows grants or refuses writing through access lists that the file attributes do not show, so the
    // folder is asked directly: a file is made there and deleted again.
    const auto probe = folder.getNonexistentChildFile(".korvane-write-probe", ".tmp", false);
    return probe.create().wasOk() && probe.deleteFile();
}

juce::Array<juce::File> standardVst3Folders()
{
    return {juce::File::getSpecialLocation(juce::File::globalApplicationsDirectory)
                .getChildFile("Common Files/VST3"),
            localApplicationData().getChildFile("Programs/Common/VST3")};
}

juce::File pluginChooserDefaultFolder()
{
    return juce::File::getSpecialLocation(juce::File::commonApplicationDataDirectory);
}
