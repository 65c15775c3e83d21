/*
 * Drives AutomationSupervisor against StandInChild, whose scripted steps report activity lines and
 * then exit, crash or sleep. Each case checks the code run returns, the line appended to
 * report.txt, and the report.json the supervisor writes. Further tests cover the crash marker
 * file, the option defaults, and which argument lists needsAutomationSupervisor accepts.
 */
#include "automation/AutomationSupervisor.h"
#include "support/StandInChild.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

// The supervisor against the stand-in child, which reports on descriptor 3 as the program does and then ends
// the way a run can end.
namespace
{
struct SupervisedCase
{
    const char* name;
    StandInChild::Steps steps; // the child's
    int exitCode;
    const char* reportLine; // the line appended to report.txt, or "" for none
    // crashed and hung are what report.json must hold; they are compared only when reportLine is
    // not empty.
    bool crashed;
    bool hung;
};

// Eight pairs of a line and a 0.3 s sleep, 2.4 s in all, which stays below the 3 s hang limit the
// cases use; the run must end with 0 and no report line.
StandInChild::Steps slowButAlive()
{
    StandInChild::Steps steps;
    for (int i = 0; i < 8; ++i)
        steps.insert(steps.end(), {{"say", "line"}, {"sleep", "0.3"}});
    return steps;
}
} // namespace

TEST(AutomationSupervisor, PassesOrdinaryEndsOnAndReportsCrashesAndHangsWithTheirStep)
{
    // The rows map endings to codes. A plain exit code is passed on; a crash or an exit of 6 gives
    // 6 and a crash line; silence past the limit gives 7 and a hang line. The step is the text
    // after the last "activity " report, so a later "line" does not change it. After "ended 5", a
    // later hang ends with 5 and no line.
    const SupervisedCase cases[] = {
        {"report written", {{"say", "activity audio processing"}, {"exit", "0"}}, 0, "", false, false},
        {"load failed", {{"exit", "3"}}, 3, "", false, false},
        {"killed by a signal or an unhandled exception",
         {{"say", "activity sample rate 96000"}, {"crash"}},
         6,
         "crashed during: sample rate 96000",
         true,
         false},
        {"crash handler",
         {{"say", "activity loading"}, {"exit", "6"}},
         6,
         "crashed during: loading",
         true,
         false},
        {"hangs",
         {{"say", "activity block size 4096"}, {"say", "line"}, {"sleep", "600"}},
         7,
         "hung during: block size 4096",
         false,
         true},
        {"hangs after its reports",
         {{"say", "activity audio processing"}, {"say", "ended 5"}, {"sleep", "600"}},
         5,
         "",
         false,
         false},
        {"slow but alive", slowButAlive(), 0, "", false, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TemporaryHome home;
        const auto out = home.folder().getChildFile("out");
        out.createDirectory();
        // A line already present, so the checks can show that failures are appended and that
        // ordinary ends leave the file as it was.
        out.getChildFile("report.txt").replaceWithText("earlier line\r\n");

        AutomationSupervisor supervisor(
            {"--auto", "plug.vst3", "--out", out.getFullPathName(), "--hang-limit", "3"});
        // Pointed into the temporary home, so the marker checks never touch a file outside the
        // test.
        supervisor.markerFile = home.folder().getChildFile("LastCrash.txt");
        const StandInChild child(c.steps);
        EXPECT_EQ(supervisor.run(StandInChild::program()), c.exitCode);

        const auto report = out.getChildFile("report.txt").loadFileAsString();
        // The child left no report.json: the supervisor writes one with the code it ends with.
        const auto json = juce::JSON::parse(out.getChildFile("report.json"));
        EXPECT_EQ(json["exitCode"], juce::var(c.exitCode));
        EXPECT_EQ(json["target"].toString(), "plug.vst3");
        if (juce::String(c.reportLine).isEmpty())
        {
            EXPECT_EQ(report, "earlier line\r\n");
            EXPECT_FALSE(json.hasProperty("crashed"));
            continue;
        }
        EXPECT_EQ(report, "earlier line\r\n" + juce::String(c.reportLine) + "\r\n")
            << "failure lines are appended";
        EXPECT_EQ((bool)json["crashed"], c.crashed);
        EXPECT_EQ((bool)json["hung"], c.hung);
        // The step is the failure line after its first ": ", e.g. "hung during: block size 4096"
        // gives "block size 4096".
        EXPECT_EQ(json["step"].toString(),
                  juce::String(c.reportLine).fromFirstOccurrenceOf(": ", false, false));
    }
}

TEST(AutomationSupervisor, TheCrashMarkerNamesTheStepAndIsConsumedAndTheChildsJsonIsKept)
{
    TemporaryHome home;
    const auto out = home.folder().getChildFile("out");
    AutomationSupervisor supervisor({"--auto", "plug.vst3", "--out", out.getFullPathName()});
    supervisor.markerFile = home.folder().getChildFile("LastCrash.txt");

    // The child wrote part of its report.json and its last status line was older than the crash. It writes
    // its marker where it is told: the file after --crash-marker.
    const StandInChild child(
        {{"write", out.getChildFile("report.json").getFullPathName(), "{\"plugin\": \"Fixture X\"}\n"},
         {"say", "activity loading"},
         {"write-after", crashMarkerOption, "Fixture X\naudio processing\n\n"},
         {"exit", "6"}});
    // The marker's second line, "audio processing", outranks the last activity "loading". The
    // supervisor adds its fields to the child's partial report.json, keeping "plugin", and deletes
    // the marker. report.txt did not exist before, so it holds only the crash line.
    EXPECT_EQ(supervisor.run(StandInChild::program()), 6);

    EXPECT_EQ(out.getChildFile("report.txt").loadFileAsString(), "crashed during: audio processing\r\n");
    const auto json = juce::JSON::parse(out.getChildFile("report.json"));
    EXPECT_EQ(json["plugin"].toString(), "Fixture X");
    EXPECT_TRUE((bool)json["crashed"]);
    EXPECT_EQ(json["exitCode"], juce::var(6));
    EXPECT_EQ(json["step"].toString(), "audio processing");
    EXPECT_FALSE(supervisor.markerFile.exists());
}

TEST(AutomationSupervisor, ReadsItsOptionsAndKnowsWhichRunsItWatches)
{
    const auto hangLimitOf = [](const juce::StringArray& arguments)
    { return AutomationSupervisor(arguments).getHangLimitSeconds(); };
    // Defaults are an "auto_out" folder in the current working directory and a 300 s hang limit; a
    // missing or non-numeric --hang-limit value keeps 300.
    const AutomationSupervisor defaults(juce::StringArray{"--auto", "plug.vst3"});
    EXPECT_EQ(defaults.getOutFolder(), juce::File::getCurrentWorkingDirectory().getChildFile("auto_out"));
    EXPECT_EQ(defaults.getHangLimitSeconds(), 300.0);
    EXPECT_EQ(hangLimitOf(juce::StringArray{"--auto", "p", "--hang-limit", "abc"}), 300.0);
    EXPECT_EQ(hangLimitOf(juce::StringArray{"--auto", "p", "--hang-limit", "12.5"}), 12.5);
    EXPECT_EQ(hangLimitOf(juce::StringArray{"--auto", "p", "--hang-limit"}), 300.0);

    // An --auto run wants supervision, but not when --supervised is already present, and not
    // without --auto.
    EXPECT_TRUE(needsAutomationSupervisor(juce::StringArray{"--auto", "p"}));
    EXPECT_FALSE(needsAutomationSupervisor(juce::StringArray{"--supervised", "--auto", "p"}));
    EXPECT_FALSE(needsAutomationSupervisor(juce::StringArray{"p"}));
}
