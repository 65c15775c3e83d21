#include "platform/SystemFolders.h"

juce::File userDataFolder()
{
    return juce::File::getSpecialLocation(juce::File::windowsLocalAppData).getChildFile("Korvane");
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
    return {
        juce::File::getSpecialLocation(juce::File::globalApplicationsDirectory)
            .getChildFile("Common Files/VST3"),
        juce::File::getSpecialLocation(juce::File::windowsLocalAppData).getChildFile("Programs/Common/VST3")};
}

juce::File pluginChooserDefaultFolder()
{
    return juce::File::getSpecialLocation(juce::File::commonApplicationDataDirectory);
}
