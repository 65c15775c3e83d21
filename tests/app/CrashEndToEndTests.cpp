#include "app/CrashNotice.h"
#include "support/AppProcess.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

// The program as a user meets a crashing plug-in: the crash ends the program with a last CRASH line in the
// log and exit code 6, the next start tells of it once; a plug-in that crashes while its file is read only
// costs a warning.
namespace
{
const juce::File artefacts{KORVANE_ARTEFACT_DIR};
const juce::File crashFixtures{KORVANE_CRASH_FIXTURE_DIR};

// Long enough for the analysis to reach any crash point on a loaded machine; reaching it is a hang.
constexpr int crashWaitMs = 180000;

bool waitUntilEnded(AppProcess& app)
{
    for (int waited = 0; waited < crashWaitMs && app.isRunning(); waited += 100)
        juce::Thread::sleep(100);
    return !app.isRunning();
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
    TemporaryHome home;
    AppProcess app(juce::StringArray{crashFixtures.getChildFile("FixtureCrasher.vst3").getFullPathName()});
    ASSERT_TRUE(app.waitForWindow("Korvane"));
    // The warning is a second top-level window with the program's title.
    for (int i = 0; i < 200 && app.countWindows("Korvane") < 2; ++i)
        juce::Thread::sleep(100);
    EXPECT_EQ(app.countWindows("Korvane"), 2);
    EXPECT_TRUE(app.isRunning());
    EXPECT_TRUE(app.screenshot(artefacts.getChildFile("crash-while-reading-warning.png")));
    EXPECT_EQ(app.close(), 0);
    EXPECT_FALSE(crashMarkerFile("Korvane").exists());
}
