/*
 * Checks on Windows that the application's folders agree with what the shell reports, asked
 * through SHGetFolderPathW and GetTempPathW rather than through the code under test. Settings and
 * data go under the roaming and local application data, and follow APPDATA and LOCALAPPDATA only
 * when those hold an absolute path. The VST3, plug-in chooser, temporary, log and language folders
 * are compared with their shell or executable locations, and writableFolderOr is checked to choose
 * correctly and to leave nothing behind.
 */
#include "platform/SystemFolders.h"

#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>

#include <windows.h>

#include <shlobj.h>

#include <cstdlib>
#include <string>

namespace
{
// A folder of the Windows shell, asked of the shell itself rather than through JUCE.
juce::File shellFolder(int csidl)
{
    wchar_t path[MAX_PATH] = {};
    // On failure the empty juce::File makes every comparison against it fail.
    return SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path) == S_OK
               ? juce::File(juce::String(path))
               : juce::File();
}

TEST(PlatformSystemFoldersWindows, SettingsAndCacheLiveInTheRoamingApplicationData)
{
    const auto roaming = shellFolder(CSIDL_APPDATA);
    ASSERT_TRUE(roaming.isDirectory());
    EXPECT_EQ(userSettingsFolder("Korvane"), roaming.getChildFile("Korvane"));

    juce::PropertiesFile::Options options;
    options.applicationName = "Korvane";
    // With an absolute folderName the expected file sits directly in that folder, so the settings
    // folder can be handed to PropertiesFile unchanged.
    options.folderName = userSettingsFolder("Korvane").getFullPathName();
    options.filenameSuffix = ".settings";
    EXPECT_EQ(options.getDefaultFile(), roaming.getChildFile("Korvane").getChildFile("Korvane.settings"));
}

TEST(PlatformSystemFoldersWindows, TheApplicationDataVariablesOfTheProcessAreFollowed)
{
    const auto roaming = shellFolder(CSIDL_APPDATA);
    const auto local = shellFolder(CSIDL_LOCAL_APPDATA);
    const auto moved = juce::File::createTempFile("moved");
    // Both variables get the same value: an absolute path, a temporary name that need not exist,
    // moves settings and data alike; a relative or empty value leaves each on its shell folder.
    const struct
    {
        std::string value;
        juce::File settings, data;
    } cases[] = {
        {moved.getFullPathName().toStdString(), moved.getChildFile("Korvane"), moved.getChildFile("Korvane")},
        {"relative\\folder", roaming.getChildFile("Korvane"), local.getChildFile("Korvane")},
        {"", roaming.getChildFile("Korvane"), local.getChildFile("Korvane")},
    };
    // Saved so the variables are put back after the loop; an unset variable reads as the empty
    // default.
    const auto savedRoaming = juce::SystemStats::getEnvironmentVariable("APPDATA", {});
    const auto savedLocal = juce::SystemStats::getEnvironmentVariable("LOCALAPPDATA", {});

    for (const auto& c : cases)
    {
        _putenv_s("APPDATA", c.value.c_str());
        _putenv_s("LOCALAPPDATA", c.value.c_str());
        EXPECT_EQ(userSettingsFolder("Korvane"), c.settings) << c.value;
        EXPECT_EQ(userDataFolder(), c.data) << c.value;
    }
    _putenv_s("APPDATA", savedRoaming.toRawUTF8());
    _putenv_s("LOCALAPPDATA", savedLocal.toRawUTF8());
}

TEST(PlatformSystemFoldersWindows, StandardFoldersAreTheWindowsOnes)
{
    // Array equality is ordered, so the system-wide Common Files folder must come before the
    // per-user one.
    const juce::Array<juce::File> vst3{shellFolder(CSIDL_PROGRAM_FILES).getChildFile("Common Files/VST3"),
                                       shellFolder(CSIDL_LOCAL_APPDATA).getChildFile("Programs/Common/VST3")};
    EXPECT_EQ(standardVst3Folders(), vst3);
    EXPECT_EQ(pluginChooserDefaultFolder(), shellFolder(CSIDL_COMMON_APPDATA));
    EXPECT_TRUE(pluginChooserDefaultFolder().isDirectory());
    EXPECT_EQ(userDataFolder(), shellFolder(CSIDL_LOCAL_APPDATA).getChildFile("Korvane"));

    wchar_t temporary[MAX_PATH + 1] = {};
    // GetTempPathW returns the length it wrote, or 0 on failure.
    ASSERT_GT(GetTempPathW(MAX_PATH + 1, temporary), 0u);
    EXPECT_EQ(temporaryFolder(), juce::File(juce::String(temporary)));
}

TEST(PlatformSystemFoldersWindows, LogAndLanguageSitNextToAWritableExecutable)
{
    EXPECT_EQ(logFolder(), executableFolder().getChildFile("Log"));
    EXPECT_EQ(languageFolder(), executableFolder().getChildFile("Language"));
}

TEST(PlatformSystemFoldersWindows, WritableFolderOrAsksTheFolderItself)
{
    const auto scratch = juce::File::createTempFile("folders");
    ASSERT_TRUE(scratch.createDirectory());
    const auto fallback = scratch.getChildFile("fallback");
    const auto plainFile = scratch.getChildFile("plain.txt");
    ASSERT_TRUE(plainFile.replaceWithText("not a folder"));

    EXPECT_EQ(writableFolderOr(scratch, fallback), scratch);
    EXPECT_EQ(writableFolderOr(scratch.getChildFile("a/Log"), fallback), scratch.getChildFile("a/Log"));
    EXPECT_EQ(writableFolderOr(plainFile.getChildFile("Log"), fallback), fallback);
    // The probe leaves nothing behind.
    EXPECT_EQ(scratch.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
    scratch.deleteRecursively();
}
} // namespace
