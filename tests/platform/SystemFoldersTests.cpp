/*
 * Tests the folder-choosing functions on Linux: writable-or-fallback, folders next to the
 * executable, XDG_DATA_HOME, VST3 search order, first existing folder, and the settings and
 * temporary folders. ScratchFolder gives each test a throw-away tree. asOrdinaryUser runs a check
 * with root's rights dropped, and ScopedEnvironment puts back any variable a test changes.
 */
#include "platform/SystemFolders.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>
#include <unistd.h>

namespace
{
// A fresh folder in the temporary folder, deleted with everything in it at the end of the test.
struct ScratchFolder
{
    // createTempFile only picks an unused name; the constructor then makes it a directory.
    juce::File folder = juce::File::createTempFile("folders");

    ScratchFolder() { folder.createDirectory(); }
    ~ScratchFolder()
    {
        // Write permission is restored through the whole tree first, since entries inside a 0555
        // folder cannot be removed otherwise.
        folder.setReadOnly(false, true);
        folder.deleteRecursively();
    }
};

// Root may write anywhere, so a read-only folder only shows as such to an ordinary user: the check is run
// under the effective user "nobody" while the test runs as root.
template <typename Function>
auto asOrdinaryUser(Function function)
{
    // Switches only when the effective user is root; otherwise the function runs with the current
    // rights.
    const auto wasRoot = geteuid() == 0;
    if (wasRoot && seteuid(65534) != 0)
        ADD_FAILURE() << "could not drop to an ordinary user";

    const auto result = function();

    // Returning to root lets later cases and the ScratchFolder cleanup run with root's rights
    // again.
    if (wasRoot && seteuid(0) != 0)
        ADD_FAILURE() << "could not return to root";

    return result;
}

TEST(PlatformSystemFolders, WritableFolderOrFallsBackWhenTheFolderCannotBeWritten)
{
    ScratchFolder scratch;
    const auto fallback = scratch.folder.getChildFile("fallback");

    const auto writable = scratch.folder.getChildFile("writable");
    ASSERT_TRUE(writable.createDirectory());
    // 0777 lets the ordinary user create folders here even though root created this one.
    ASSERT_EQ(chmod(writable.getFullPathName().toRawUTF8(), 0777), 0);

    const auto readOnly = scratch.folder.getChildFile("readOnly");
    ASSERT_TRUE(readOnly.createDirectory());
    // 0555 leaves no write permission, so the ordinary user cannot create anything inside.
    ASSERT_EQ(chmod(readOnly.getFullPathName().toRawUTF8(), 0555), 0);

    const auto plainFile = scratch.folder.getChildFile("plain.txt");
    // A plain file cannot hold a child folder, so any path below it is unusable.
    ASSERT_TRUE(plainFile.replaceWithText("not a folder"));

    struct Case
    {
        const char* name;
        juce::File preferred;
        bool expectPreferred;
    };
    const Case cases[] = {
        {"existing writable folder", writable, true},
        {"missing folder inside a writable one", writable.getChildFile("Log"), true},
        {"missing folders two levels down", writable.getChildFile("a/Log"), true},
        {"existing read-only folder", readOnly, false},
        {"missing folder inside a read-only one", readOnly.getChildFile("Log"), false},
        {"folder below a plain file", plainFile.getChildFile("Log"), false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto chosen = asOrdinaryUser([&] { return writableFolderOr(c.preferred, fallback); });
        EXPECT_EQ(chosen, c.expectPreferred ? c.preferred : fallback);
    }
}

TEST(PlatformSystemFolders, LogAndLanguageFoldersSitNextToAWritableExecutable)
{
    // The test executable lives in the build folder, which can be written to and holds no installed files.
    EXPECT_FALSE(runsInstalled());
    EXPECT_EQ(logFolder(), executableFolder().getChildFile("Log"));
    EXPECT_EQ(languageFolder(), executableFolder().getChildFile("Language"));
    EXPECT_EQ(executableFolder(),
              juce::File::getSpecialLocation(juce::File::currentExecutableFile).getParentDirectory());
}

TEST(PlatformSystemFolders, UserDataFolderFollowsXdgDataHomeWhenItIsAbsolute)
{
    ScopedEnvironment environment;
    const auto home = juce::File::getSpecialLocation(juce::File::userHomeDirectory);

    // Only an absolute value is followed; unset, relative and empty values all fall back to the
    // folder under the home directory. A path with a space must be used as it is.
    const std::pair<const char*, juce::File> cases[] = {
        {nullptr, home.getChildFile(".local/share/Korvane")},
        {"/tmp/data home", juce::File("/tmp/data home/Korvane")},
        {"relative/data", home.getChildFile(".local/share/Korvane")},
        {"", home.getChildFile(".local/share/Korvane")},
    };
    // Each case replaces the previous value, so the order of the cases does not matter.
    for (const auto& [value, expected] : cases)
    {
        if (value != nullptr)
            environment.set("XDG_DATA_HOME", value);
        else
            environment.clear("XDG_DATA_HOME");
        EXPECT_EQ(userDataFolder(), expected) << (value != nullptr ? value : "(unset)");
    }
}

TEST(PlatformSystemFolders, StandardVst3FoldersInSearchOrder)
{
    const auto home = juce::File::getSpecialLocation(juce::File::userHomeDirectory);
    // Array equality compares in order, so this also fixes the search order.
    const juce::Array<juce::File> expected{home.getChildFile(".vst3"), juce::File("/usr/lib/vst3"),
                                           juce::File("/usr/local/lib/vst3")};
    EXPECT_EQ(standardVst3Folders(), expected);
}

TEST(PlatformSystemFolders, FirstExistingFolderSkipsMissingFoldersAndPlainFiles)
{
    ScratchFolder scratch;
    const auto missing = scratch.folder.getChildFile("missing");
    const auto plainFile = scratch.folder.getChildFile("plain.vst3");
    ASSERT_TRUE(plainFile.replaceWithText("x"));
    const auto first = scratch.folder.getChildFile("first");
    const auto second = scratch.folder.getChildFile("second");
    ASSERT_TRUE(first.createDirectory());
    ASSERT_TRUE(second.createDirectory());
    const auto fallback = scratch.folder.getChildFile("home");

    // The result follows the order of the list, not the names: plain files and missing paths are
    // skipped.
    EXPECT_EQ(firstExistingFolder({missing, plainFile, first, second}, fallback), first);
    EXPECT_EQ(firstExistingFolder({second, first}, fallback), second);
    EXPECT_EQ(firstExistingFolder({missing, plainFile}, fallback), fallback);
    // An empty list returns the fallback.
    EXPECT_EQ(firstExistingFolder({}, fallback), fallback);
}

TEST(PlatformSystemFolders, PluginChooserStartsInAnExistingFolder)
{
    // /usr/lib/vst3 holds the plug-ins installed on the test machine, so some standard folder exists here.
    const auto folder = pluginChooserDefaultFolder();
    EXPECT_TRUE(folder.isDirectory());
    EXPECT_TRUE(standardVst3Folders().contains(folder));
}

TEST(PlatformSystemFolders, UserSettingsFolderIsTheConfigFolderAndHoldsThePropertiesFile)
{
    const auto folder = userSettingsFolder("Korvane");
    EXPECT_EQ(folder.getFileName(), "Korvane");
    EXPECT_EQ(folder.getParentDirectory(),
              juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory));

    // The properties file follows an absolute folder name, which is how the settings are placed there.
    juce::PropertiesFile::Options options;
    options.applicationName = "Korvane";
    options.folderName = folder.getFullPathName();
    options.filenameSuffix = ".settings";
    // With an absolute folderName, the default file is that folder plus the application name and
    // suffix.
    EXPECT_EQ(options.getDefaultFile(), folder.getChildFile("Korvane.settings"));
}

TEST(PlatformSystemFolders, TemporaryFolderExists)
{
    EXPECT_TRUE(temporaryFolder().isDirectory());
}
} // namespace
