#include "platform/SystemFolders.h"

#include <fcntl.h>
#include <unistd.h>

namespace
{
juce::File homeFolder()
{
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory);
}

// The per-user data folder used when the folders next to the executable are read-only (an installed copy).
juce::File userDataFolder()
{
    return homeFolder().getChildFile(".local/share/Korvane");
}

juce::File besideExecutableOrUserData(const juce::String& folderName)
{
    return writableFolderOr(executableFolder().getChildFile(folderName),
                            userDataFolder().getChildFile(folderName));
}
} // namespace

juce::File userSettingsFolder(const juce::String& applicationName)
{
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
        .getChildFile(applicationName);
}

juce::File executableFolder()
{
    return juce::File::getSpecialLocation(juce::File::currentExecutableFile).getParentDirectory();
}

juce::File logFolder()
{
    return besideExecutableOrUserData("Log");
}

juce::File languageFolder()
{
    return besideExecutableOrUserData("Language");
}

juce::File writableFolderOr(const juce::File& preferred, const juce::File& fallback)
{
    // A folder that does not exist yet is writable when it can be created, that is when the nearest existing
    // folder above it can be written to.
    auto existing = preferred;

    while (!existing.exists() && existing.getParentDirectory() != existing)
        existing = existing.getParentDirectory();

    // Judged for the effective user, which is the one that will create the files.
    const auto canWrite =
        existing.isDirectory() &&
        faccessat(AT_FDCWD, existing.getFullPathName().toRawUTF8(), W_OK | X_OK, AT_EACCESS) == 0;
    return canWrite ? preferred : fallback;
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

juce::File firstExistingFolder(const juce::Array<juce::File>& candidates, const juce::File& fallback)
{
    for (const auto& folder : candidates)
        if (folder.isDirectory())
            return folder;

    return fallback;
}

juce::File temporaryFolder()
{
    return juce::File::getSpecialLocation(juce::File::tempDirectory);
}
