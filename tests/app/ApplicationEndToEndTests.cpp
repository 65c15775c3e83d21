/*
 * Each test starts the built program as its own process under a fresh temporary home and waits for
 * its window titled Korvane. It then checks what a user would see or what the program leaves on
 * disk, and ends it with close(), whose return is the exit code. No test depends on another: each
 * makes its own TemporaryHome, so one run's settings and logs never reach the next. The lifecycle
 * test reads two outputs, a fixture record named by an environment variable and the program's log
 * folder beside the executable. The click test needs a PrivateDisplay and UserInput to press a
 * real control.
 */
#include "look/AppSettings.h"
#include "support/AppProcess.h"
#include "support/PrivateDisplay.h"
#include "support/ScopedEnvironment.h"
#include "support/TemporaryHome.h"
#include "support/TestFolders.h"
#include "support/UserInput.h"

#include <gtest/gtest.h>

// The program as a user starts it, on the virtual display: window size, language, a plain argument, quitting.
namespace
{

// One start: the arguments given, and the window size expected from the geometry the process
// reports.
struct StartCase
{
    const char* name;
    juce::StringArray arguments;
    int width;
    int height;
};
} // namespace

// A width of 0 in --size is refused, so the third case falls back to the computed 1280 x 880
// instead of taking 0x600.
TEST(ApplicationEndToEnd, StartsAtItsSizeInEitherLanguageAndQuitsWithZero)
{
    // Under the test display (1920 x 1080, no panels) the computed size is the full 1280 x 880.
    const StartCase cases[] = {
        {"start-page-en", {}, 1280, 880},
        {"start-page-ja", {"--lang", "ja", "--size", "1000x700"}, 1000, 700},
        {"start-page-bad-size", {"--size", "0x600"}, 1280, 880},
    };
    for (const auto& c : cases)
    {
        // A fresh home per case keeps one start's settings file from feeding the next, which the
        // --lang check below relies on.
        TemporaryHome home;
        AppProcess app(c.arguments);
        ASSERT_TRUE(app.waitForWindow("Korvane")) << c.name;
        const auto geometry = app.geometry();
        EXPECT_EQ(geometry.width, c.width) << c.name;
        EXPECT_EQ(geometry.height, c.height) << c.name;
        EXPECT_TRUE(app.screenshot(artefacts.getChildFile(juce::String(c.name) + ".png")));
        // close() returns the process exit code, and 0 means the program quit normally.
        EXPECT_EQ(app.close(), 0) << c.name;

        // --lang is never stored.
        EXPECT_FALSE(AppSettings::fileFor("Korvane").loadFileAsString().contains("\"ja\"")) << c.name;
    }
}

// A folder with no .vst3 bundle is given as the plain argument: the program must stay up, show a
// warning and still quit with 0.
TEST(ApplicationEndToEnd, PlainArgumentWithoutPluginShowsTheWarning)
{
    TemporaryHome home;
    const auto folder = home.folder().getChildFile("No plug-in here");
    folder.createDirectory();

    AppProcess app(juce::StringArray{folder.getFullPathName()});
    ASSERT_TRUE(app.waitForWindow("Korvane"));
    // The message box is a second top-level window with the program's title.
    for (int i = 0; i < 100 && app.countWindows("Korvane") < 2; ++i)
        juce::Thread::sleep(100);
    // The polling above gives the message box up to about 10 seconds (100 tries of 100 ms) before
    // the count is checked.
    EXPECT_EQ(app.countWindows("Korvane"), 2);
    EXPECT_TRUE(app.screenshot(artefacts.getChildFile("start-page-no-plugin-warning.png")));
    EXPECT_EQ(app.close(), 0);
}

// Both copies run as separate processes on the same home; each must reach its window and quit with
// 0, so the second start neither refuses to open nor ends the first.
TEST(ApplicationEndToEnd, TwoCopiesRunAtOnce)
{
    TemporaryHome home;
    AppProcess first(juce::StringArray{});
    AppProcess second(juce::StringArray{});
    ASSERT_TRUE(first.waitForWindow("Korvane"));
    ASSERT_TRUE(second.waitForWindow("Korvane"));
    EXPECT_TRUE(first.isRunning());
    EXPECT_TRUE(second.isRunning());
    EXPECT_EQ(first.close(), 0);
    EXPECT_EQ(second.close(), 0);
}

TEST(ApplicationEndToEnd, QuittingWithAPluginOpenClosesTheLogAndLeavesInstancesAlone)
{
    TemporaryHome home;
    const auto record = home.folder().getChildFile("lifecycle.txt");
    // The fixture plug-in appends its lifecycle lines to the file named by KORVANE_FIXTURE_LOG;
    // the variable is set for this scope, so the process started below inherits it.
    const ScopedEnvironment environment("KORVANE_FIXTURE_LOG", record.getFullPathName());
    const auto logs = juce::File(KORVANE_APP_PATH).getParentDirectory().getChildFile("Log");
    // One second back from now, so a log written in the same second as the start still counts as
    // this run's.
    const auto startedAt = juce::Time::getCurrentTime() - juce::RelativeTime::seconds(1);

    AppProcess app(juce::StringArray{
        juce::File(KORVANE_FIXTURE_DIR).getChildFile("FixtureGain.vst3").getFullPathName()});
    ASSERT_TRUE(app.waitForWindow("Korvane"));
    // The file is described in a child process; the program's own first instance is the session's.
    const auto sessionInstance = " " + juce::String(app.processId()) + " ";
    const auto programRecord = [&]
    {
        juce::StringArray lines;
        for (const auto& line : juce::StringArray::fromLines(record.loadFileAsString()))
            if (line.contains(sessionInstance))
                lines.add(line);
        return lines.joinIntoString("\n");
    };
    // Waits up to about 10 s for the session's instance to appear, then another half second before
    // closing.
    for (int i = 0; i < 100 && !programRecord().contains(" Gain 1 created"); ++i)
        juce::Thread::sleep(100);
    juce::Thread::sleep(500);
    EXPECT_EQ(app.close(), 0);

    EXPECT_TRUE(programRecord().contains(" Gain 1 created"));
    EXPECT_FALSE(programRecord().contains(" Gain 1 destroyed"))
        << "the main instance must be abandoned at exit, not deleted";

    // Of this fixture's log files, the newest one modified since the start is taken; an empty
    // juce::File means none has been found yet.
    juce::File newest;
    for (const auto& file : logs.findChildFiles(juce::File::findFiles, false, "Korvane_Fixture_Gain_*.txt"))
        if (file.getLastModificationTime() >= startedAt &&
            (newest == juce::File() || file.getLastModificationTime() > newest.getLastModificationTime()))
            newest = file;
    ASSERT_TRUE(newest.existsAsFile());
    const auto logLines = juce::StringArray::fromLines(newest.loadFileAsString().trimEnd());
    ASSERT_GE(logLines.size(), 2);
    // After trailing whitespace is trimmed, the log's last two lines must be the session close and
    // then the log close, in that order.
    EXPECT_TRUE(logLines[logLines.size() - 2].endsWith("[SESSION] closed")) << logLines[logLines.size() - 2];
    EXPECT_TRUE(logLines[logLines.size() - 1].endsWith("[END] log closed")) << logLines[logLines.size() - 1];
}

TEST(ApplicationEndToEnd, RealClickOnTheLogSwitchIsStored)
{
    TemporaryHome home;
    PrivateDisplay display;
    ASSERT_TRUE(display.isRunning());
    AppProcess app({});
    ASSERT_TRUE(app.waitForWindow("Korvane"));
    const auto window = app.geometry();

    // The "Enable Log" switch sits at the left end of the start page's bottom row; its tick box is at its
    // left.
    UserInput input;
    ASSERT_TRUE(input.isAvailable());
    // The offsets are measured from the window's top-left corner, so the click follows the window
    // wherever it was placed.
    input.click(window.x + 60 + 12, window.y + 396 + 14);
    EXPECT_EQ(app.close(), 0);

    const auto settings = AppSettings::fileFor("Korvane").loadFileAsString();
    // One click must leave logEnabled stored as 0; because the file is read after close(), the
    // program must have written it by the time it quit.
    EXPECT_TRUE(settings.contains("name=\"logEnabled\" val=\"0\"")) << settings;
}
