/*
 * Resolves the program's folders from the executable's location, with the user-data folder and the
 * write test coming from each platform's own file. Whether the copy runs installed decides where
 * logs and the language file go; nothing here creates a folder.
 */
#include "platform/SystemFolders.h"

namespace
{
juce::File besideExecutableOrUserData(const juce::String& folderName)
{
    const auto inUserData = userDataFolder().getChildFile(folderName);
    // An installed copy uses the user's data folder even when the executable's folder is writable.
    if (runsInstalled())
        return inUserData;
    // A copy that is not installed keeps its files beside the executable when it can.
    return writableFolderOr(executableFolder().getChildFile(folderName), inUserData);
}
} // namespace

juce::File executableFolder()
{
    return juce::File::getSpecialLocation(juce::File::currentExecutableFile).getParentDirectory();
}

juce::File installedDataFolder()
{
    // For /opt/x/bin/korvane this is /opt/x/share/korvane.
    return executableFolder().getSiblingFile("share").getChildFile("korvane");
}

bool runsInstalled()
{
    return installedDataFolder().isDirectory();
}

juce::File logFolder()
{
    return besideExecutableOrUserData("Log");
}

juce::File languageFolder()
{
    return besideExecutableOrUserData("Language");
}

juce::File installedLanguageFolder()
{
    return installedDataFolder().getChildFile("Language");
}

juce::File writableFolderOr(const juce::File& preferred, const juce::File& fallback)
{
    // A folder that does not exist yet is writable when it can be created, that is when the nearest existing
    // folder above it can be written to.
    auto existing = preferred;

    // Walks up until a path exists; the root is its own parent, which ends the loop. For /a/b/Log
    // with only /a existing, /a is tested.
    while (!existing.exists() && existing.getParentDirectory() != existing)
        existing = existing.getParentDirectory();

    // When the nearest existing path is a file, not a folder, the fallback is used.
    return existing.isDirectory() && canCreateFilesIn(existing) ? preferred : fallback;
}

juce::File firstExistingFolder(const juce::Array<juce::File>& candidates, const juce::File& fallback)
{
    // Candidates are tried in the order given.
    for (const auto& folder : candidates)
        if (folder.isDirectory())
            return folder;

    return fallback;
}

juce::File temporaryFolder()
{
    return juce::File::getSpecialLocation(juce::File::tempDirectory);
}
