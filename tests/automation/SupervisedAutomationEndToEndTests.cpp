#include "automation/AutomationRun.h"
#include "platform/SystemFolders.h"

#include <gtest/gtest.h>

// Automation runs of the real program on plug-ins that crash or hang: the supervisor ends with 6 or 7 and
// both reports name the step.
namespace
{
struct SupervisedCase
{
    const char* bundle;
    juce::StringArray extraArguments;
    int exitCode;
    const char* lastReportLine;
    bool crashed;
};

// Whether a session log of the plug-in written since `since` ends with the line. Runs of the same fixture by
// other tests may write logs at the same time, so any one of them will do.
bool someLogEndsWith(const juce::File& folder, const juce::String& bundle, juce::Time since,
                     const juce::String& line)
{
    for (const auto& log :
         folder.findChildFiles(juce::File::findFiles, false, "Korvane_Fixture_" + bundle + "_*"))
        if (log.getLastModificationTime() >= since - juce::RelativeTime::seconds(2.0) &&
            log.loadFileAsString().trimEnd().endsWith(line))
            return true;
    return false;
}
} // namespace

TEST(SupervisedAutomationEndToEnd, CrashesAndHangsEndWithTheirCodeAndTheStepInBothReports)
{
    const SupervisedCase cases[] = {
        {"CrashOnCreate", {}, 6, "crashed during: loading", true},
        {"CrashAt96k", {}, 6, "crashed during: sample rate 96000", true},
        // The engine plays the audio test long enough for the plug-in's fatal block.
        {"CrashWhilePlaying", {"--seconds", "3"}, 6, "crashed during: audio processing", true},
        {"CrashInEditor", {"--openvst"}, 6, "crashed during: editor", true},
        // Only the extra checks restore a saved state, into an instance of their own, in the state check's
        // second slice.
        {"CrashOnRestore",
         {"--seconds", "0"},
         6,
         "crashed during: extra checks: state save and restore 2/6",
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
        EXPECT_EQ((bool)json["crashed"], c.crashed);
        EXPECT_EQ((bool)json["hung"], !c.crashed);
        const auto step = juce::String(c.lastReportLine).fromFirstOccurrenceOf(": ", false, false);
        EXPECT_EQ(json["step"].toString(), step);

        // The session log, beside the program or in the home, ends with the handler's line.
        if (c.crashed)
        {
            const auto logs = writableFolderOr(juce::File(KORVANE_APP_PATH).getSiblingFile("Log"),
                                               run.homeFolder().getChildFile(".local/share/Korvane/Log"));
            EXPECT_TRUE(someLogEndsWith(logs, c.bundle, started,
                                        "  [CRASH] the plug-in crashed (signal 11) during: " + step))
                << logs.getFullPathName();
        }
    }
}
