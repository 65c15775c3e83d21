#include "platform/SystemFolders.h"

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace
{
juce::File homeFolder()
{
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory);
}
} // namespace

juce::File userSettingsFolder(const juce::String& applicationName)
{
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
        .getChildFile(applicationName);
}

juce::File userDataFolder()
{
    // XDG base directories: a relative path in the variable is invalid and is ignored.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const auto base = dataHome != nullptr && juce::File::isAbsolutePath(dataHome)
                          ? juce::File(dataHome)
                          : homeFolder().getChildFile(".local/share");
    return base.getChildFile("Korvane");
}

bool canCreateFilesIn(const juce::File& folder)
{
    // Judged for the effective user, which is the one that will create the files.
    return faccessat(AT_FDCWD, folder.getFullPathName().toRawUTF8(), W_OK | X_OK, AT_EACCESS) == 0;
}

juce::Array<juce::File> standardVst3Folders()
{
    return {homeFolder().getChildFile(".vst3"), juce::File("/usr/lib/vst3"),
            juce::File("/usr/local/lib/vst3")};
}

juce::File pluginChooserDefaultFolder()
{
    return firstExistingFolder(standardVst3Folders(), homeFolder());
}
