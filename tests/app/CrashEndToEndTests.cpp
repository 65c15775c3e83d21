#include "app/CrashNotice.h"
#include "look/AppSettings.h"
#include "support/AppProcess.h"
#include "support/PrivateDisplay.h"
#include "support/TemporaryHome.h"
#include "support/TestFolders.h"
#include "support/UserInput.h"

#include <gtest/gtest.h>

// The program as a user meets a crashing plug-in: the crash ends the program with a last CRASH line in the
// log and exit code 6, the next start tells of it once; a plug-in that crashes while its file is read only
// costs a warning.
namespace
{
// Long enough for the analysis to reach any crash point on a loaded machine; reaching it is a hang.
constexpr int crashWaitMs = 180000;

bool waitUntilEnded(AppProcess& app)
{
    for (int waited = 0; waited < crashWaitMs && app.isRunning(); waited += 100)
        juce::Thread::sleep(100);
    return !app.isRunning();
}

constexpr const char* chooserTitle = "Choose a VST3 plug-in (.vst3 file or folder)";

// The file chooser opens in this folder.
void startChoosingIn(const juce::File& folder)
{
    juce::XmlElement settings("PROPERTIES");
    auto* value = settings.createNewChildElement("VALUE");
    value->setAttribute("name", AppSettings::lastDirectory);
    value->setAttribute("val", folder.getFullPathName());
    const auto file = AppSettings::fileFor("Korvane");
    file.getParentDirectory().createDirectory();
    file.replaceWithText(settings.toString());
}

void typeText(UserInput& input, const juce::String& text)
{
    for (const auto character : text)
    {
        if (character == '.')
            input.pressKey("period");
        else if (juce::CharacterFunctions::isUpperCase(character))
            input.pressKey(juce::String::charToString(juce::CharacterFunctions::toLowerCase(character)),
                           {"Shift_L"});
        else
            input.pressKey(juce::String::charToString(character));
    }
}

// A user's way to a plug-in in the start folder: the start page's first button, the name typed into the
// chooser's file name box, then its Open button (Return in the box would enter the bundle folder).
void chooseInTheFileChooser(AppProcess& app, const juce::String& name)
{
    UserInput input;
    ASSERT_TRUE(input.isAvailable());
    const auto window = app.geometry();
    // A window that has just appeared on a loaded machine may miss the first click.
    for (int attempt = 0; attempt < 3 && app.countWindows(chooserTitle) == 0; ++attempt)
    {
        input.click(window.x + 300, window.y + 182);
        app.waitForWindow(chooserTitle, 10000);
    }
    ASSERT_EQ(app.countWindows(chooserTitle), 1);
    const auto dialog = app.geometry(chooserTitle);
    // The file name box is the chooser's bottom row above the buttons; Open is the right-most button.
    input.click(dialog.x + dialog.width / 2, dialog.y + dialog.height - 62);
    typeText(input, name);
    input.click(dialog.x + dialog.width - 45, dialog.y + dialog.height - 24);
}

struct CrashPoint
{
    const char* bundle;
    const char* activity;
};
} // namespace

TEST(CrashEndToEnd, EachCrashPointEndsWithItsCrashLineAndCode6AndIsToldOnceAtTheNextStart)
{
    const CrashPoint points[] = {
        {"CrashOnCreate", "loading"},
        {"CrashAt96k", "sample rate 96000"},
        // After the analysis, without a click: the extra checks restore a saved state (the state check's
        // second step).
        {"CrashOnRestore", "extra checks: state save and restore 2/12"},
    };

    for (const auto& point : points)
    {
        SCOPED_TRACE(point.bundle);
        TemporaryHome home;
        const auto marker = crashMarkerFile("Korvane");
        {
            AppProcess app(
                juce::StringArray{crashFixtures.getChildFile("Fixture" + juce::String(point.bundle) + ".vst3")
                                      .getFullPathName()});
            ASSERT_TRUE(waitUntilEnded(app));
            EXPECT_EQ(app.close(), 6);
        }

        const auto record = juce::StringArray::fromLines(marker.loadFileAsString());
        ASSERT_GE(record.size(), 3) << "the crash leaves its marker";
        EXPECT_EQ(record[0], "Fixture " + juce::String(point.bundle));
        EXPECT_EQ(record[1], point.activity);
        const auto logLines =
            juce::StringArray::fromLines(juce::File(record[2]).loadFileAsString().trimEnd());
        ASSERT_FALSE(logLines.isEmpty()) << record[2];
        EXPECT_TRUE(logLines[logLines.size() - 1].endsWith(
            "  [CRASH] the plug-in crashed (signal 11) during: " + juce::String(point.activity)))
            << logLines[logLines.size() - 1];

        AppProcess nextStart(juce::StringArray{});
        ASSERT_TRUE(nextStart.waitForWindow("Korvane"));
        EXPECT_FALSE(marker.exists()) << "the notice is shown once";
        EXPECT_TRUE(nextStart.screenshot(
            artefacts.getChildFile("crash-notice-" + juce::String(point.bundle) + ".png")));
        EXPECT_EQ(nextStart.close(), 0);
    }
}

TEST(CrashEndToEnd, PluginThatCrashesWhileItsFileIsReadLeavesTheProgramRunningWithAWarning)
{
    struct Opening
    {
        const char* name;
        juce::StringArray arguments;
        std::function<void(AppProcess&)> choose; // what a user does after the start, if anything
    };
    const auto crasher = crashFixtures.getChildFile("FixtureCrasher.vst3");
    const Opening openings[] = {
        {"argument", {crasher.getFullPathName()}, {}},
        {"file chooser", {}, [](AppProcess& app) { chooseInTheFileChooser(app, "FixtureCrasher.vst3"); }},
    };

    for (const auto& opening : openings)
    {
        SCOPED_TRACE(opening.name);
        TemporaryHome home;
        PrivateDisplay display;
        ASSERT_TRUE(display.isRunning());
        startChoosingIn(crashFixtures);

        AppProcess app(opening.arguments);
        ASSERT_TRUE(app.waitForWindow("Korvane"));
        if (opening.choose)
            opening.choose(app);

        // The warning is a second top-level window with the program's title.
        for (int i = 0; i < 200 && app.countWindows("Korvane") < 2; ++i)
            juce::Thread::sleep(100);
        EXPECT_EQ(app.countWindows("Korvane"), 2);
        EXPECT_TRUE(app.isRunning());
        for (int i = 0; i < 100 && app.countWindows(chooserTitle) > 0; ++i)
            juce::Thread::sleep(100);
        EXPECT_EQ(app.countWindows(chooserTitle), 0) << "the chooser has closed";
        EXPECT_TRUE(app.screenshot(artefacts.getChildFile(
            "crash-while-reading-warning-" + juce::String(opening.name).replace(" ", "-") + ".png")));
        EXPECT_EQ(app.close(), 0);
        EXPECT_FALSE(crashMarkerFile("Korvane").exists());
    }
}
