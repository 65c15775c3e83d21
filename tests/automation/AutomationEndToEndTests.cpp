/*
 * Starts the real program in automation mode on fixture plug-ins and checks what it leaves behind:
 * its exit code, its stderr, the screenshots and report.txt and report.json in its output folder.
 * Each test builds an AutomationRun from command-line arguments and, where needed, a callback that
 * lays out the output folder before the program sees it. The test then reads the outcome back
 * through exitCode, errorText, reportLines, reportJson and outFolder. Most tests loop over a table
 * of cases with one program run per case. The helpers below pick layout lines out of the text
 * report, spot line endings without CR, and keep a run's screenshots.
 */
#include "analysis/ExactlyEqual.h"
#include "automation/AutomationRun.h"
#include "support/LogLines.h"
#include "support/ScopedEnvironment.h"
#include "support/TestFolders.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

// Whole automation runs of the real program on the virtual display: what it writes and how it ends.
namespace
{

// The lines after "== Layouts ==" up to the first that is not a layout answer.
juce::StringArray layoutLines(const juce::StringArray& lines)
{
    juce::StringArray layouts;
    // With no "== Layouts ==" line, indexOf gives -1, so i starts at 0 and the i > 0 test yields
    // an empty array instead of reading from the top of the report.
    for (int i = lines.indexOf("== Layouts ==") + 1;
         i > 0 && i < lines.size() && lines[i].contains("ch)  IN=OUT:"); ++i)
        layouts.add(lines[i]);
    return layouts;
}

// True at the first '\n' that has no '\r' before it; a '\n' at index 0 counts as bare. For
// example, "a\r\nb\n" passes the '\n' at 2, then stops at 4 because text[3] is 'b'.
bool hasBareLineFeed(const juce::String& text)
{
    for (int i = text.indexOfChar('\n'); i >= 0; i = text.indexOfChar(i + 1, '\n'))
        if (i == 0 || text[i - 1] != '\r')
            return true;
    return false;
}

// Replaces the folder automation-<name> under artefacts with copies of the run's PNG files, so
// screenshots from an earlier test run never mix with this one's.
void keepScreenshots(const AutomationRun& run, const juce::String& name)
{
    const auto target = artefacts.getChildFile("automation-" + name);
    target.deleteRecursively();
    target.createDirectory();
    for (const auto& png : run.outFolder().findChildFiles(juce::File::findFiles, false, "*.png"))
        png.copyFileTo(target.getChildFile(png.getFileName()));
}
} // namespace

TEST(AutomationEndToEnd, GainRunWritesScreenshotsInOrderAndAgreeingReports)
{
    // The callback leaves an older CR LF report in the folder, so the test can prove that a
    // successful run replaces it instead of appending.
    AutomationRun run({"--auto", AutomationRun::fixture("Gain"), "--tag", "run1_", "--seconds", "1"},
                      [](const juce::File& out)
                      {
                          out.createDirectory();
                          out.getChildFile("report.txt").replaceWithText("an earlier report\r\n");
                      });
    // Kept before the exit-code assertion, so the screenshots survive for inspection even when
    // that assertion stops the test.
    keepScreenshots(run, "gain");
    ASSERT_EQ(run.exitCode(), 0) << run.errorText();

    // The nine screenshots, each written after the one before it (the Response tab's after the first eight),
    // then the report.
    juce::Time previous;
    // Each timestamp must be no earlier than the one before it; equal times pass, so the order is
    // only checked as finely as the file system records times.
    for (const char* name :
         {"start", "tab0", "tab1", "tab2", "tab3", "tab1_matrix", "tab2_in", "tab2_file", "tab4"})
    {
        const auto png = run.outFolder().getChildFile(juce::String("run1_") + name + ".png");
        ASSERT_TRUE(png.existsAsFile()) << name;
        EXPECT_GE(png.getLastModificationTime(), previous) << name;
        EXPECT_TRUE(juce::ImageFileFormat::loadFrom(png).isValid()) << name;
        previous = png.getLastModificationTime();
    }
    EXPECT_GE(run.outFolder().getChildFile("report.txt").getLastModificationTime(), previous);
    EXPECT_FALSE(run.outFolder().getChildFile("start.png").exists()) << "the tag goes in front of every name";

    // A successful run replaces the old report and leaves no temporary file behind.
    const auto text = run.reportText();
    EXPECT_FALSE(text.contains("an earlier report"));
    EXPECT_FALSE(hasBareLineFeed(text)) << "every line ends with CR LF";
    // Eleven files means the nine tagged PNGs plus report.txt and report.json, and nothing else,
    // such as a leftover temporary file.
    EXPECT_EQ(run.outFolder().findChildFiles(juce::File::findFiles, false, "*").size(), 11);

    const auto lines = run.reportLines();
    // The report opens with an empty line, so the first heading is at index 1.
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "== Plug-in ==");
    EXPECT_TRUE(lines.contains("Name: Fixture Gain"));
    EXPECT_TRUE(lines.contains("Type: Effect"));
    EXPECT_TRUE(
        lines.contains("== Sample rates (prepareToPlay + blocks of noise at 256 samples, each on a fresh "
                       "instance) =="));

    const auto layouts = layoutLines(lines);
    ASSERT_EQ(layouts.size(), 58);
    EXPECT_TRUE(layouts.contains("Stereo (2ch)  IN=OUT:OK IN:OK OUT:OK   labels: L R"));
    // A layout line carries channel labels exactly when at least one of its three answers is OK.
    for (const auto& line : layouts)
        EXPECT_EQ(line.contains("labels: "), line.contains(":OK")) << line;

    EXPECT_TRUE(lineStartingWith(lines, "ports: source ").isNotEmpty());
    const int engine = lines.indexOf("== Engine ==");
    ASSERT_GT(engine, 0);
    EXPECT_TRUE(lines[engine + 1].startsWith("sample rate ")) << lines[engine + 1];
    EXPECT_TRUE(lines[engine + 2].startsWith("reported latency 0 smp; measured ")) << lines[engine + 2];

    // report.json carries the same record.
    const auto json = run.reportJson();
    ASSERT_TRUE(json.isObject());
    EXPECT_EQ((int)json["exitCode"], 0);
    EXPECT_EQ(json["plugin"]["name"].toString(), "Fixture Gain");
    EXPECT_FALSE((bool)json["analysis"]["hasFaults"]);
    const auto* jsonLayouts = json["analysis"]["layouts"].getArray();
    ASSERT_NE(jsonLayouts, nullptr);
    ASSERT_EQ(jsonLayouts->size(), 58);
    // The text lines and the JSON entries are matched by index, so both reports must list the 58
    // layouts in the same order.
    for (int i = 0; i < 58; ++i)
    {
        const auto& layout = jsonLayouts->getReference(i);
        EXPECT_TRUE(
            layouts[i].startsWith(layout["name"].toString() + " (" + layout["channels"].toString() + "ch)"))
            << layouts[i];
        EXPECT_EQ(layouts[i].contains("IN=OUT:OK"), (bool)layout["inOut"]) << layouts[i];
        EXPECT_EQ(layouts[i].contains(" IN:OK"), (bool)layout["inOnly"]) << layouts[i];
        EXPECT_EQ(layouts[i].contains(" OUT:OK"), (bool)layout["outOnly"]) << layouts[i];
    }
    // Every info row that is not a heading must appear in report.txt as "key: value".
    for (const auto& row : *json["analysis"]["info"].getArray())
    {
        if (row["kind"].toString() != "heading")
        {
            EXPECT_TRUE(lines.contains(row["key"].toString() + ": " + row["value"].toString()))
                << row["key"].toString();
        }
    }
    EXPECT_EQ(lineStartingWith(lines, "ports: "),
              "ports: source " + json["engine"]["ports"]["source"].toString() + ", vst in " +
                  json["engine"]["ports"]["vstIn"].toString() + ", vst out " +
                  json["engine"]["ports"]["vstOut"].toString() + ", device out " +
                  json["engine"]["ports"]["deviceOut"].toString() + ", device in " +
                  json["engine"]["ports"]["deviceIn"].toString());
    EXPECT_EQ(json["analysis"]["matrix"]["formats"].size(), 23);

    // The Response tab's measurement: 1/12-octave points from 10 Hz, the Gain's -6.02 dB on output 1.
    const auto& response = json["response"];
    ASSERT_TRUE(response.isObject());
    const auto& frequencies = *response["frequencyResponse"]["frequenciesHz"].getArray();
    ASSERT_EQ(frequencies.size(), 135);
    EXPECT_EQ((double)frequencies[79], 1000.0);
    const auto& output1 = response["frequencyResponse"]["channels"][0];
    EXPECT_EQ(output1["failure"].toString(), "");
    // -6.0206 dB is 20·log10(0.5), an amplitude ratio of one half at the 1000 Hz point.
    EXPECT_NEAR((double)output1["magnitudeDb"][79], -6.0206, 0.01);
    EXPECT_EQ(response["harmonicDistortion"]["levelsDbfs"].size(), 11);
    EXPECT_EQ(response["dynamics"]["inputDbfs"].size(), 61);
    EXPECT_NEAR((double)response["dynamics"]["channels"][0]["outputDbfs"][60], -6.0206, 0.01);
    // The Gain fixture gets no attack time, so the value is void.
    EXPECT_TRUE(response["dynamics"]["channels"][0]["attackMs"].isVoid());
}

TEST(AutomationEndToEnd, FaultyPluginFailsOnlyWhenAskedAndBothReportsNameTheFaults)
{
    struct Case
    {
        bool failOnFaults;
        int exitCode;
    };
    // The faults are found and reported in both cases; only --fail-on-faults turns them into exit
    // code 5.
    for (const auto c : {Case{false, 0}, Case{true, 5}})
    {
        juce::StringArray arguments{"--auto", AutomationRun::fixture("Faulty"), "--seconds", "0"};
        if (c.failOnFaults)
            arguments.add("--fail-on-faults");
        AutomationRun run(arguments);
        ASSERT_EQ(run.exitCode(), c.exitCode) << run.errorText();

        const auto lines = run.reportLines();
        // The 22050 Hz line is kept so it can be compared with the JSON detail of the same rate
        // further down.
        const auto rate = lineStartingWith(lines, "22050 Hz: FAILED");
        EXPECT_TRUE(
            rate.contains("NaN / Inf / huge value in the output (first at block 0, channel 1, sample 0: NaN"))
            << rate;
        EXPECT_TRUE(lineStartingWith(lines, "4096 samples: FAILED")
                        .contains("(first at block 2, channel 2, sample 100"));
        EXPECT_TRUE(lineStartingWith(lines, "48 -> 96 -> 44.1 -> 48 kHz: FAILED").isNotEmpty());
        EXPECT_TRUE(
            lineStartingWith(lines, "Sample format: ").contains("64 bit processing gives invalid values"));

        const auto json = run.reportJson();
        EXPECT_EQ((int)json["exitCode"], c.exitCode);
        const auto analysis = json["analysis"];
        EXPECT_TRUE((bool)analysis["hasFaults"]);
        EXPECT_EQ(analysis["faults"].size(), 4);
        for (const auto& result : *analysis["sampleRates"].getArray())
            if (exactlyEqual((double)result["sampleRate"], 22050.0))
            {
                EXPECT_EQ(result["verdict"].toString(), "failed");
                // The text line must end with the JSON detail from the word "output" onward, so
                // both reports describe the fault with the same words.
                EXPECT_TRUE(
                    rate.endsWith(result["detail"].toString().fromFirstOccurrenceOf("output", true, false)));
            }
        EXPECT_FALSE((bool)analysis["reprepare"]["ok"]);
        EXPECT_FALSE((bool)analysis["doublePrecision"]["ok"]);
        // The word "faults" appears on stderr only when the run was asked to fail on them.
        EXPECT_EQ(run.errorText().contains("faults"), c.failOnFaults);
    }
}

TEST(AutomationEndToEnd, OpensTheChosenPluginOfAFile)
{
    struct Case
    {
        const char* bundle;
        juce::StringArray options;
        const char* expectedLine;
    };
    // --index picks a plug-in inside a bundle that holds several, and without it the first one is
    // used; --fmt picks the channel format for the run.
    const Case cases[] = {
        {"Twins", {"--index", "1"}, "Name: Fixture Twin B"},
        {"Twins", {}, "Name: Fixture Twin A"},
        {"Synth", {"--fmt", "0"}, "Type: Instrument (generates sound)"},
        // One input channel on the Audio Test tab; the Gain fixture then takes mono on both sides.
        {"Gain", {"--fmt", "1"}, "ports: source 2, vst in 1, vst out 1, device out 2, device in 0"},
    };
    for (const auto& c : cases)
    {
        juce::StringArray arguments{"--auto", AutomationRun::fixture(c.bundle), "--seconds", "0"};
        arguments.addArray(c.options);
        AutomationRun run(arguments);
        EXPECT_EQ(run.exitCode(), 0) << c.expectedLine << run.errorText();
        EXPECT_TRUE(run.reportLines().contains(c.expectedLine)) << c.expectedLine;
    }
}

TEST(AutomationEndToEnd, FailuresEndWithTheirExitCodeAndLine)
{
    struct Case
    {
        const char* name;
        juce::StringArray arguments;
        const char* limit; // KORVANE_TEST_ANALYSIS_LIMIT, or nullptr
        int exitCode;
        juce::String line; // the line appended to report.txt
        const char* screenshot;
        juce::String told; // also told on stderr, or empty
    };
    // Built from the fixture folder but naming a bundle that the test expects not to exist.
    const auto missing =
        juce::File(KORVANE_FIXTURE_DIR).getChildFile("FixtureMissing.vst3").getFullPathName();
    const auto twins = AutomationRun::fixture("Twins");
    const auto crasher =
        juce::File(KORVANE_CRASH_FIXTURE_DIR).getChildFile("FixtureCrasher.vst3").getFullPathName();
    // The table maps each kind of failure to its exit code: 2 when the file cannot be opened, 3
    // when loading fails, 4 when the analysis times out.
    const Case cases[] = {
        {"missing file", {"--auto", missing}, nullptr, 2, "could not open: " + missing, nullptr, {}},
        {"index past the end",
         {"--auto", twins, "--index", "2"},
         nullptr,
         2,
         "could not open: " + twins,
         nullptr,
         "the file holds 2 plug-in(s)"},
        {"negative index",
         {"--auto", twins, "--index", "-1"},
         nullptr,
         2,
         "could not open: " + twins,
         nullptr,
         "the file holds 2 plug-in(s)"},
        // The file is read in a child: the run itself survives and tells why.
        {"crashes while read",
         {"--auto", crasher},
         nullptr,
         2,
         "could not open: " + crasher,
         nullptr,
         "The plug-in crashed while it was being read: " + crasher},
        {"broken",
         {"--auto", AutomationRun::fixture("Broken")},
         nullptr,
         3,
         "load failed: ",
         "failed.png",
         {}},
        {"slow analysis",
         {"--auto", AutomationRun::fixture("SlowPrepare")},
         "0.3",
         4,
         "timeout while analysing",
         nullptr,
         {}},
    };
    for (const auto& c : cases)
    {
        // The variable is set only for the slow case, where a 0.3 limit makes the SlowPrepare
        // fixture overrun the analysis.
        ScopedEnvironment limit;
        if (c.limit != nullptr)
            limit.set("KORVANE_TEST_ANALYSIS_LIMIT", c.limit);
        // An earlier report stays: failure lines are appended.
        AutomationRun run(
            c.arguments, [](const juce::File& out)
            { out.createDirectory(), out.getChildFile("report.txt").replaceWithText("earlier\r\n"); });

        EXPECT_EQ(run.exitCode(), c.exitCode) << c.name;
        const auto lines = run.reportLines();
        // Exactly two lines: a failure appends its one line to the earlier report and writes
        // nothing more to report.txt.
        ASSERT_EQ(lines.size(), 2) << c.name << ": " << run.reportText();
        EXPECT_EQ(lines[0], "earlier") << c.name;
        EXPECT_TRUE(lines[1].startsWith(c.line)) << c.name << ": " << lines[1];
        EXPECT_TRUE(run.errorText().contains(lines[1])) << c.name << ": " << run.errorText();
        // The start screenshot exists in every failing case, so it is taken before the plug-in is
        // opened.
        EXPECT_TRUE(run.outFolder().getChildFile("start.png").existsAsFile()) << c.name;
        if (c.screenshot != nullptr)
        {
            EXPECT_TRUE(run.outFolder().getChildFile(c.screenshot).existsAsFile()) << c.name;
        }
        // When told is empty, contains("") is true, so only the cases with a message really check
        // stderr.
        EXPECT_TRUE(run.errorText().contains(c.told)) << c.name << ": " << run.errorText();

        // report.json tells of this run, whatever an earlier run left there.
        const auto json = run.reportJson();
        EXPECT_EQ((int)json["exitCode"], c.exitCode) << c.name;
        EXPECT_EQ(json["failure"].toString(), lines[1]) << c.name;
    }
}

// report.txt cannot be replaced (a folder has its name) after report.json was written: the run ends with 1,
// and report.json says 1 as well.
TEST(AutomationEndToEnd, AReportThatCannotBeWrittenEndsWithOneInReportJsonToo)
{
    // A folder named report.txt is made inside the output folder, so writing the text report fails
    // after report.json is already written.
    const AutomationRun run({"--auto", AutomationRun::fixture("Gain"), "--no-screenshots", "--seconds", "0"},
                            [](const juce::File& out) { out.getChildFile("report.txt").createDirectory(); });
    EXPECT_EQ(run.exitCode(), 1) << run.errorText();
    EXPECT_EQ(run.reportJson()["exitCode"], juce::var(1));
    EXPECT_EQ(run.reportJson()["plugin"]["name"].toString(), "Fixture Gain");
}

TEST(AutomationEndToEnd, UnusableOptionsEndAtOnceWithAMessage)
{
    struct Case
    {
        const char* name;
        juce::StringArray arguments;
        bool outIsAFile;
        const char* message;
    };
    const auto gain = AutomationRun::fixture("Gain");
    // Every case ends with exit code 2. /proc/version is a file on Linux, so no folder can be
    // created below it.
    const Case cases[] = {
        {"seconds not a number", {"--auto", gain, "--seconds", "abc"}, false, "--seconds needs a number"},
        {"negative seconds", {"--auto", gain, "--seconds", "-1"}, false, "--seconds needs a number"},
        {"output folder is a file", {"--auto", gain}, true, "the output folder is a file"},
        {"output folder under a file",
         {"--auto", gain, "--out", "/proc/version/out"},
         false,
         "cannot create the output folder"},
    };
    for (const auto& c : cases)
    {
        AutomationRun run(c.arguments,
                          [&c](const juce::File& out)
                          {
                              // The callback puts a plain file at the output path, so the program
                              // finds a file where it needs a folder.
                              if (c.outIsAFile)
                                  out.replaceWithText("not a folder");
                          });
        EXPECT_EQ(run.exitCode(), 2) << c.name;
        EXPECT_TRUE(run.errorText().contains(c.message)) << c.name << ": " << run.errorText();
        // No start.png means these runs end before the first screenshot.
        EXPECT_FALSE(run.outFolder().getChildFile("start.png").exists()) << c.name;
    }
}

TEST(AutomationEndToEnd, ZamCompReportReadsWithJq)
{
    // Needs ZamComp installed at this system path.
    AutomationRun run({"--auto", "/usr/lib/vst3/ZamComp.vst3", "--seconds", "1"});
    ASSERT_EQ(run.exitCode(), 0) << run.errorText();

    // The checks a plug-in maker's CI job would make, with jq itself.
    juce::ChildProcess jq;
    // With -e, jq exits with 0 only when the last value it prints is neither false nor null, so
    // exit code 0 means every condition in the expression holds.
    ASSERT_TRUE(jq.start(juce::StringArray{
        "jq", "-e",
        ".exitCode == 0 and .plugin.name == \"ZamComp\" and (.analysis.hasFaults | not) and "
        "(.analysis.sampleRates | length) == 13 and (.analysis.blockSizes | length) == 9 and "
        "(.analysis.layouts | length) == 58 and (.analysis.matrix.accepted | length) == 23 and "
        "all(.analysis.sampleRates[]; .verdict == \"passed\") and .engine.ports.vstOut >= 0",
        run.outFolder().getChildFile("report.json").getFullPathName()}));
    const auto output = jq.readAllProcessOutput();
    // ChildProcess reports the exit code as an unsigned number, hence 0u.
    EXPECT_EQ(jq.getExitCode(), 0u) << output;
}

TEST(AutomationEndToEnd, WaitsForTheExtraChecksAndCountsOnlyTheirFailuresAsFaults)
{
    struct Case
    {
        const char* fixture;
        int exitCode;            // with --fail-on-faults
        int faults;              // -1: not asked
        const char* flaggedLine; // report.txt line of the flagged check
    };
    // LoudFault fails its check and exits with 5 under --fail-on-faults. Allocating only gets a
    // WARNING, which counts as no fault, so it exits with 0.
    for (const auto c :
         {Case{"LoudFault", 5, 2, "Full-scale impulse: FAILED   NaN / Inf / huge value in the output"},
          Case{"Allocating", 0, 0, "Real-time safety of processBlock: WARNING   allocates in processBlock"},
          // The lone instance in a new process is a child copy of the program.
          // The state check's two instances meet the fixture's creation order too; its count is not asked.
          Case{"CreationBlockSize", 5, -1,
               "Two instances at once: FAILED   an instance keeps the set-up it found when it was created, "
               "not the one it is prepared with"}})
    {
        AutomationRun run(
            {"--auto", AutomationRun::fixture(c.fixture), "--seconds", "0", "--fail-on-faults"});
        ASSERT_EQ(run.exitCode(), c.exitCode) << c.fixture << run.errorText();

        EXPECT_TRUE(lineStartingWith(run.reportLines(), c.flaggedLine).isNotEmpty()) << c.fixture;

        const auto json = run.reportJson();
        // The failed check is counted among the extra checks, not among the analysis faults, which
        // stay false in every case.
        EXPECT_FALSE((bool)json["analysis"]["hasFaults"]) << c.fixture << ": the analysis itself passes";
        const auto checks = json["extraChecks"];
        // A count of -1 leaves the number of faults unchecked.
        if (c.faults >= 0)
        {
            EXPECT_EQ((int)checks["faults"], c.faults) << c.fixture;
        }
        // Every run reports twelve extra checks, whatever their verdicts.
        EXPECT_EQ(checks["results"].size(), 12) << c.fixture;
    }
}
