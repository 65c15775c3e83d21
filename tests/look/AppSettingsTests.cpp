/*
 * Checks where AppSettings keeps its settings and what it gives back. configure(false) uses the
 * user's file in the settings folder. configure(true) uses a separate file for automation runs,
 * which starts from the defaults and leaves the user's file as it was. TemporaryHome points the
 * settings folder at a scratch place, so each test starts with no file unless it writes one;
 * closeFiles writes changes that are still pending.
 */
#include "look/AppSettings.h"

#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

TEST(AppSettings, FirstRunGivesTheDefaults)
{
    TemporaryHome home;
    AppSettings::configure(false);
    auto& user = AppSettings::user();
    EXPECT_TRUE(user.getBoolValue(AppSettings::logEnabled, AppSettings::defaultLogEnabled));
    EXPECT_EQ(user.getValue(AppSettings::language, AppSettings::defaultLanguage), "en");
    EXPECT_EQ(user.getValue(AppSettings::outputMode, AppSettings::defaultOutputMode), "offline");
    EXPECT_EQ(user.getDoubleValue(AppSettings::levelGenerator, AppSettings::defaultLevelGenerator), -20.0);
    // No audio device is stored on a first run, so there is no XML to return.
    EXPECT_EQ(user.getXmlValue(AppSettings::audioDevice), nullptr);
    EXPECT_EQ(user.getFile(), home.settingsFolder().getChildFile("Korvane/Korvane.settings"));
}

TEST(AppSettings, AutomationRunKeepsItsOwnFile)
{
    TemporaryHome home;
    const auto userFile = AppSettings::fileFor("Korvane");
    userFile.create();
    // The user's file asks for language ja; the automation run must not see that value.
    ASSERT_TRUE(
        userFile.replaceWithText("<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"language\" val=\"ja\"/>"
                                 "</PROPERTIES>"));
    const auto before = userFile.loadFileAsString();

    AppSettings::configure(true);
    EXPECT_EQ(AppSettings::user().getValue(AppSettings::language, "en"), "en");
    AppSettings::user().setValue(AppSettings::language, "en");
    // Both writes must go only to the automation file; comparing the user's file with its earlier
    // text checks this.
    AppSettings::user().setValue(AppSettings::levelFile, -6.0);
    AppSettings::get().closeFiles();

    EXPECT_EQ(userFile.loadFileAsString(), before);
    const auto automationFile = home.settingsFolder().getChildFile("KorvaneAuto/KorvaneAuto.settings");
    ASSERT_TRUE(automationFile.existsAsFile());
    EXPECT_TRUE(automationFile.loadFileAsString().contains("levelFile"));
}

TEST(AppSettings, GarbageFileGivesTheDefaults)
{
    TemporaryHome home;
    const auto file = AppSettings::fileFor("Korvane");
    file.create();
    // Content that cannot be parsed must read as if there were no file.
    ASSERT_TRUE(file.replaceWithText("\x01\x02 not xml <PROPERTIES <VALUE"));
    AppSettings::configure(false);
    EXPECT_TRUE(AppSettings::user().getBoolValue(AppSettings::logEnabled, AppSettings::defaultLogEnabled));
    EXPECT_EQ(AppSettings::user().getValue(AppSettings::language, AppSettings::defaultLanguage), "en");
}

TEST(AppSettings, PendingChangesAreWrittenWhenTheFilesClose)
{
    TemporaryHome home;
    AppSettings::configure(false);
    AppSettings::user().setValue(AppSettings::levelGenerator, -12.0); // left to the delayed save
    AppSettings::get().closeFiles();
    // Finding -12 in the file shows that closeFiles wrote the change.
    EXPECT_TRUE(AppSettings::fileFor("Korvane").loadFileAsString().contains("-12"));
}
