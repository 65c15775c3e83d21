#include "automation/AutomationRun.h"
#include "platform/SystemFolders.h"

#include <functional>
#include <gtest/gtest.h>

// Automation runs of the real program on plug-ins that crash or hang: the supervisor ends with 6 or 7 and
// both reports name the step.
namespace
{
struct SupervisedRunCase
{
    const char* bundle;
    juce::StringArray extraArguments;
    int exitCode;
    const char* lastReportLine;
    bool crashed;
};

// Whether a session log of the plug-in written since `since` passes the check. Runs of the same fixture by
// other tests may write logs at the same time, so any one of them will do.
bool someSessionLogMatches(const juce::File& folder, const juce::String& bundle, juce::Time since,
                           const std::function<bool(const juce::String& text)>& check)
{
    for (const auto& log :
         folder.findChildFiles(juce::File::findFiles, false, "Korvane_Fixture_" + bundle + "_*"))
        if (log.getLastModificationTime() >= since - juce::RelativeTime::seconds(2.0) &&
            check(log.loadFileAsString()))
            return true;
    return false;
}

juce::File sessionLogFolder(const AutomationRun& run)
{
    return writableFolderOr(juce::File(KORVANE_APP_PATH).getSiblingFile("Log"),
                            run.homeFolder().getChildFile(".local/share/Korvane/Log"));
}
} // namespace

TEST(SupervisedAutomationEndToEnd, CrashesAndHangsEndWithTheirCodeAndTheStepInBothReports)
{
    const SupervisedRunCase cases[] = {
        {"CrashOnCreate", {}, 6, "crashed during: loading", true},
        {"CrashAt96k", {}, 6, "crashed during: sample rate 96000", true},
        // The engine plays the audio test long enough for the plug-in's fatal block.
        {"CrashWhilePlaying", {"--seconds", "3"}, 6, "crashed during: audio processing", true},
        {"CrashInEditor", {"--openvst"}, 6, "crashed during: editor", true},
        // Only the extra checks restore a saved state, into an instance of their own, in the state check's
        // second step.
        {"CrashOnRestore",
         {"--seconds", "0"},
         6,
         "crashed during: extra checks: state save and restore 2/12",
         true},
        {"HangAt4096", {"--hang-limit", "5"}, 7, "hung during: block size 4096", false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bundle);
        juce::StringArray arguments{"--auto", juce::File(KORVANE_CRASH_FIXTURE_DIR)
                                                  .getChildFile("Fixture" + juce::String(c.bundle) + ".vst3")
                                                  .getFullPathName()};
        arguments.addArray(c.extraArguments);
        const auto started = juce::Time::getCurrentTime();
        const AutomationRun run(arguments);

        EXPECT_EQ(run.exitCode(), c.exitCode) << run.errorText();
        const auto lines = run.reportLines();
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines[lines.size() - 1], c.lastReportLine);
        const auto json = run.reportJson();
        EXPECT_EQ(json["exitCode"], juce::var(c.exitCode));
        EXPECT_EQ((bool)json["crashed"], c.crashed);
        EXPECT_EQ((bool)json["hung"], !c.crashed);
        const auto step = juce::String(c.lastReportLine).fromFirstOccurrenceOf(": ", false, false);
        EXPECT_EQ(json["step"].toString(), step);

        // The session log, beside the program or in the home, ends with the handler's line.
        if (c.crashed)
        {
            const auto logs = sessionLogFolder(run);
            const auto line = "  [CRASH] the plug-in crashed (signal 11) during: " + step;
            EXPECT_TRUE(someSessionLogMatches(logs, c.bundle, started,
                                              [&line](const juce::String& text)
                                              { return text.trimEnd().endsWith(line); }))
                << logs.getFullPathName();
        }
    }
}

// A plug-in that stays in processBlock longer than the end of the audio test waits for it: the run neither
// crashes nor hangs, and writes its reports and ends with 0. (Whether the stop finds the runner inside a
// block for 2 s depends on when in the 3 s block it comes; the engine's own test checks the message.)
TEST(SupervisedAutomationEndToEnd, APlugInStuckInProcessBlockStillGetsItsReports)
{
    for (const auto* bundle : {"StuckAsleep", "StuckBusy"})
    {
        SCOPED_TRACE(bundle);
        const AutomationRun run({"--auto",
                                 juce::File(KORVANE_CRASH_FIXTURE_DIR)
                                     .getChildFile("Fixture" + juce::String(bundle) + ".vst3")
                                     .getFullPathName(),
                                 "--seconds", "1"});

        EXPECT_EQ(run.exitCode(), 0) << run.errorText();
        const auto json = run.reportJson();
        EXPECT_EQ((int)json["exitCode"], 0);
        EXPECT_FALSE(json.hasProperty("crashed"));
        EXPECT_FALSE(json.hasProperty("hung"));
        EXPECT_FALSE(run.reportText().contains("crashed during") || run.reportText().contains("hung during"));
    }
}
