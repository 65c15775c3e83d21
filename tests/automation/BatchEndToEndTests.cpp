/*
 * Runs whole batches of the program through BatchRun over collection folders built from fixture
 * bundles. It checks what consumers read back: summary.json parsed directly, junit.xml through a
 * Python junitparser script, and index.html through a headless browser. The tests cover a mixed
 * folder with a crash, a hang and a non-plug-in; shards and their merge; screenshots and refused
 * input; and comparison with an earlier batch. Scripts and browser profiles go into the batch's
 * home folder.
 */
#include "automation/AutomationRun.h"
#include "automation/BatchRun.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

// Batches of the real program over folders made from the fixtures, read back by the consumers a CI job uses:
// a JUnit parser (Debian's python3-junitparser) and a browser (Debian's chromium, headless).
namespace
{
// Crash and hang fixtures come from their own directory, named with the same "Fixture" prefix and
// ".vst3" suffix as AutomationRun::fixture.
juce::String crashFixture(const juce::String& name)
{
    return juce::File(KORVANE_CRASH_FIXTURE_DIR).getChildFile("Fixture" + name + ".vst3").getFullPathName();
}

// A bundle in the fixture folder that the program cannot open; its record gets the verdict "could
// not open" and exit code 2.
juce::String notAPlugin()
{
    return juce::File(KORVANE_FIXTURE_DIR).getChildFile("NotAPlugin.vst3").getFullPathName();
}

juce::var summaryOf(const juce::File& folder)
{
    return juce::JSON::parse(folder.getChildFile("summary.json"));
}

juce::Array<juce::var> pluginsOf(const juce::var& summary)
{
    // A summary that is missing or has no plugins array gives an empty list, so callers fail on a
    // count rather than on a null pointer.
    const auto* plugins = summary["plugins"].getArray();
    return plugins != nullptr ? *plugins : juce::Array<juce::var>();
}

// What must agree between runs of the same collection: everything but times, figures and paths.
juce::StringArray comparable(const juce::var& summary)
{
    juce::StringArray lines;
    for (const auto& p : pluginsOf(summary))
    {
        juce::StringArray checks;
        if (const auto* array = p["checks"].getArray())
            for (const auto& c : *array)
                checks.add(c["name"].toString() + "=" + c["result"].toString());
        // One line per plug-in: "file#index name exitCode verdict [faults] [check=result,...]",
        // with the faults as one-line JSON. Lines follow the summary's order, so two summaries
        // compare equal only if they also list plug-ins alike.
        lines.add(p["file"].toString() + "#" + p["index"].toString() + " " + p["name"].toString() + " " +
                  p["exitCode"].toString() + " " + p["verdict"].toString() + " [" +
                  juce::JSON::toString(p["faults"], true) + "] [" + checks.joinIntoString(",") + "]");
    }
    return lines;
}

// chromium as a CI job would run it: headless, no network, a fresh profile that goes with the test.
int chromium(const juce::StringArray& what, const juce::File& profile, juce::String& output)
{
    juce::StringArray command{"chromium",
                              "--headless",
                              "--no-sandbox",
                              "--disable-gpu",
                              "--disable-quic",
                              "--no-first-run",
                              "--disable-background-networking",
                              "--disable-component-update",
                              "--disable-sync",
                              "--user-data-dir=" + profile.getFullPathName()};
    command.addArray(what);
    // The profile is emptied before the call and removed after it, so each call starts from
    // nothing and leaves no profile behind.
    profile.deleteRecursively();
    profile.createDirectory();
    const int code = runTool(command, output, 90000);
    profile.deleteRecursively();
    return code;
}

// The summary's junit.xml as python3-junitparser reads it: per suite "name tests failures errors skipped",
// then one line per case that did not pass: "  case: Failure|Error|Skipped: message".
const char* const junitReader = R"(
import sys
from junitparser import JUnitXml
for suite in JUnitXml.fromfile(sys.argv[1]):
    print("%s %d %d %d %d" % (suite.name, suite.tests, suite.failures, suite.errors, suite.skipped))
    for case in suite:
        for result in case.result:
            print("  %s: %s: %s" % (case.name, type(result).__name__, result.message))
)";

// Runs the reader over the batch's junit.xml in `out`; its exit code, and its lines in `text`.
int readJunit(const BatchRun& batch, const juce::File& out, juce::String& text)
{
    // The script is written into the batch's home folder and run with /usr/bin/python3. A failed
    // import or unreadable XML makes Python exit non-zero, which callers assert against.
    const auto script = batch.homeFolder().getChildFile("read_junit.py");
    script.replaceWithText(junitReader);
    return runTool(
        {"/usr/bin/python3", script.getFullPathName(), out.getChildFile("junit.xml").getFullPathName()},
        text);
}
} // namespace

TEST(BatchEndToEnd, AFolderOfFixturesGivesOneRecordPerClassReadBackByJunitParserAndBrowser)
{
    BatchRun batch;
    // Six bundles give seven records because the Twins bundle holds two classes, Twin A and Twin
    // B.
    const auto folder =
        batch.collection("plugins", {AutomationRun::fixture("Gain"), AutomationRun::fixture("Faulty"),
                                     AutomationRun::fixture("Twins"), crashFixture("CrashOnCreate"),
                                     crashFixture("HangAt4096"), notAPlugin()});
    const auto out = batch.homeFolder().getChildFile("out");

    // --hang-limit 5 turns HangAt4096 into a hang within seconds, --seconds 0 keeps each run
    // short, and --fail-on-faults gives Faulty exit code 5 for its faults.
    const int code =
        batch.run({"--auto-all", folder.getFullPathName(), "--out", out.getFullPathName(), "--jobs", "2",
                   "--no-screenshots", "--seconds", "0", "--hang-limit", "5", "--fail-on-faults"});

    // The hang is the highest code; the crash and the hang stopped none of the others.
    EXPECT_EQ(code, 7) << batch.output();
    // The progress count reaches 7 of 7, and the total line names seven plug-ins.
    EXPECT_TRUE(batch.output().contains("[7/7] ")) << batch.output();
    EXPECT_TRUE(batch.output().contains("Korvane: 7 plug-ins in ")) << batch.output();

    struct Expected
    {
        const char* name;
        int exitCode;
        const char* verdict;
        const char* firstFault;
    };
    // Rows in the order the summary must list them, alphabetical by name. firstFault is a prefix
    // of the first fault, or "" when the record must have none.
    const Expected expected[] = {
        {"Fixture CrashOnCreate", 6, "crashed", "crashed during: loading"},
        {"Fixture Faulty", 5, "faults", "22050 Hz: "},
        {"Fixture Gain", 0, "passed", ""},
        {"Fixture HangAt4096", 7, "hung", "hung during: block size 4096"},
        {"Fixture Twin A", 0, "passed", ""},
        {"Fixture Twin B", 0, "passed", ""},
        {"NotAPlugin.vst3", 2, "could not open", "could not open: No VST3 plug-in was found in:"},
    };
    const auto summary = summaryOf(out);
    const auto plugins = pluginsOf(summary);
    ASSERT_EQ(plugins.size(), 7) << batch.output();
    EXPECT_EQ((int)summary["exitCode"], 7);
    for (int i = 0; i < 7; ++i)
    {
        const auto& p = plugins[i];
        const auto& e = expected[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(p["name"].toString(), e.name);
        EXPECT_EQ((int)p["exitCode"], e.exitCode);
        EXPECT_EQ(p["verdict"].toString(), e.verdict);
        EXPECT_TRUE(juce::String(e.firstFault).isEmpty() ? p["faults"].size() == 0
                                                         : p["faults"][0].toString().startsWith(e.firstFault))
            << juce::JSON::toString(p["faults"]);
        EXPECT_EQ(p["screenshots"].size(), 0);
        // Exit code 2 means the bundle could not be opened, so that record has no report file to
        // check.
        if (e.exitCode != 2)
        {
            EXPECT_TRUE(out.getChildFile(p["reports"][0].toString()).existsAsFile());
        }
    }
    // Faulty's failed checks, in order; these four are also the failures its JUnit suite must
    // count.
    EXPECT_EQ(juce::JSON::toString(plugins[1]["failedChecks"], true),
              R"(["sample rate 22050", "block size 4096", "re-prepare", "64-bit processing"])");
    // The two Twins records are the fifth and sixth, with indices 0 and 1.
    EXPECT_EQ(plugins[4]["index"].toString() + plugins[5]["index"].toString(), "01");

    // The JUnit consumer sees a suite per plug-in, the faults as failures, the crash, hang and non-plug-in as
    // errors.
    juce::String junit;
    ASSERT_EQ(readJunit(batch, out, junit), 0) << junit;
    juce::StringArray suites;
    // Suite lines start at the left margin; indented lines are the non-passing cases, so only the
    // former are collected.
    for (const auto& line : juce::StringArray::fromLines(junit))
        if (line.isNotEmpty() && !line.startsWith(" "))
            suites.add(line);
    EXPECT_EQ(suites.size(), 7) << junit;
    // Suite fields are "name tests failures errors skipped". The crash, the hang and the
    // non-plug-in each hold one test, and it is an error. Gain's test count is left open, but it
    // has no failures and no errors.
    EXPECT_TRUE(suites[0].startsWith("Fixture CrashOnCreate 1 0 1 0")) << junit;
    EXPECT_TRUE(suites[3].startsWith("Fixture HangAt4096 1 0 1 0")) << junit;
    EXPECT_TRUE(suites[6].startsWith("NotAPlugin.vst3 1 0 1 0")) << junit;
    EXPECT_TRUE(suites[2].matchesWildcard("Fixture Gain * 0 0 *", false)) << junit;
    EXPECT_TRUE(suites[1].matchesWildcard("Fixture Faulty * 4 0 *", false)) << junit;
    // Each failed check becomes a case named after it, while the hang is an error on a case named
    // "examination".
    EXPECT_TRUE(junit.contains("  sample rate 22050: Failure: NaN")) << junit;
    EXPECT_TRUE(junit.contains("  examination: Error: hung during: block size 4096")) << junit;

    // The browser finds the seven rows and the links; sorted by load time through the address, the figures of
    // that column come out in order.
    const auto page = "file://" + out.getChildFile("index.html").getFullPathName();
    const auto profile = batch.homeFolder().getChildFile("chromium-profile");
    juce::String dom;
    // "#sort=6" picks the seventh column, counting from 0. --dump-dom prints the document after
    // its scripts have run, so the sorted order is what is read.
    ASSERT_EQ(chromium({"--dump-dom", page + "#sort=6"}, profile, dom), 0) << dom;
    const auto body =
        dom.fromFirstOccurrenceOf("<tbody>", false, false).upToFirstOccurrenceOf("</tbody>", false, false);
    juce::StringArray rows;
    // Each "</tr>" becomes a line break and blank or whitespace-only pieces are dropped, leaving
    // one string per table row.
    rows.addTokens(body.replace("</tr>", "\n"), "\n", "");
    rows.removeEmptyStrings();
    EXPECT_EQ(rows.size(), 7) << dom;
    // Spaces in record folder names appear as %20 in the links.
    EXPECT_TRUE(dom.contains("href=\"Fixture%20Gain/report.json\"")) << dom;
    EXPECT_TRUE(dom.contains("href=\"Fixture%20Twin%20B/report.txt\"")) << dom;
    double previous = -1.0;
    for (const auto& row : rows)
    {
        // The seventh cell holds the load time.
        auto rest = row;
        // Cutting past six "</td>" puts the seventh cell first, and its data-sort attribute
        // carries the figure. previous starts at -1, so the first row passes for any value from -1
        // up.
        for (int cell = 0; cell < 6; ++cell)
            rest = rest.fromFirstOccurrenceOf("</td>", false, false);
        const auto value = rest.fromFirstOccurrenceOf("data-sort=\"", false, false).getDoubleValue();
        EXPECT_GE(value, previous) << row;
        previous = value;
    }

    juce::String shot;
    artefacts.createDirectory();
    const auto picture = artefacts.getChildFile("batch-index.png");
    // The old picture is deleted first, so the size check cannot be met by a file from an earlier
    // run.
    picture.deleteFile();
    EXPECT_EQ(chromium({"--screenshot=" + picture.getFullPathName(), "--window-size=1920,560", page}, profile,
                       shot),
              0)
        << shot;
    EXPECT_GT(picture.getSize(), 10000) << shot;
}

TEST(BatchEndToEnd, TwoShardsMergedEqualOneWholeRun)
{
    BatchRun batch;
    // Four bundles give five records; without --fail-on-faults, the batch code here is 2, the
    // non-plug-in's.
    const auto folder =
        batch.collection("plugins", {AutomationRun::fixture("Gain"), AutomationRun::fixture("Twins"),
                                     AutomationRun::fixture("Faulty"), notAPlugin()});
    const auto home = batch.homeFolder();
    const auto run = [&](const juce::String& out, const juce::StringArray& more)
    {
        juce::StringArray arguments{"--auto-all",
                                    folder.getFullPathName(),
                                    "--out",
                                    home.getChildFile(out).getFullPathName(),
                                    "--no-screenshots",
                                    "--seconds",
                                    "0"};
        arguments.addArray(more);
        return batch.run(arguments);
    };

    EXPECT_EQ(run("whole", {"--jobs", "2"}), 2) << batch.output();
    // Shard 1/2 takes three records and ends with the collection's 2; shard 2/2 takes the other
    // two and ends with 0.
    EXPECT_EQ(run("shards/1", {"--shard", "1/2", "--jobs", "1"}), 2) << batch.output();
    EXPECT_EQ(run("shards/2", {"--shard", "2/2", "--jobs", "1"}), 0) << batch.output();
    EXPECT_EQ(pluginsOf(summaryOf(home.getChildFile("shards/1"))).size(), 3);
    EXPECT_EQ(pluginsOf(summaryOf(home.getChildFile("shards/2"))).size(), 2);

    // The merge writes into the folder that holds both shards, so report links in its summary
    // begin with "1/" or "2/".
    const auto merged = home.getChildFile("shards");
    EXPECT_EQ(batch.run({"--merge-reports", merged.getChildFile("1").getFullPathName(),
                         merged.getChildFile("2").getFullPathName(), "--out", merged.getFullPathName()}),
              2)
        << batch.output();

    // With times, figures and paths left out, the merged summary must equal the whole run's five
    // lines, order included.
    const auto whole = comparable(summaryOf(home.getChildFile("whole")));
    EXPECT_EQ(whole.size(), 5);
    EXPECT_EQ(comparable(summaryOf(merged)), whole);

    // The merged summary's links lead into the shard folders.
    for (const auto& p : pluginsOf(summaryOf(merged)))
    {
        const auto reports = p["reports"];
        // Every opened plug-in links two reports, which must exist relative to the merged folder;
        // the could-not-open record links none.
        EXPECT_EQ(reports.size(), p["verdict"].toString() == "could not open" ? 0 : 2)
            << p["name"].toString();
        for (int i = 0; i < reports.size(); ++i)
            EXPECT_TRUE(merged.getChildFile(reports[i].toString()).existsAsFile()) << reports[i].toString();
    }
    EXPECT_TRUE(merged.getChildFile("junit.xml").loadFileAsString().contains("Fixture Twin B"));
    EXPECT_TRUE(merged.getChildFile("index.html")
                    .loadFileAsString()
                    .contains("href=\"2/Fixture%20Gain/report.json\""));

    // A shard left out is told of; the rest is still merged.
    EXPECT_EQ(batch.run({"--merge-reports", merged.getChildFile("2").getFullPathName(), "--out",
                         home.getChildFile("half").getFullPathName()}),
              0);
    // The merge of shard 2 alone returned 0, that shard's own code, and its notice names the
    // absent shard as K/N.
    EXPECT_TRUE(batch.output().contains("shard 1/2 is not among the merged folders")) << batch.output();
}

TEST(BatchEndToEnd, ScreenshotsAreListedOrLeftOutAndBadInputStopsBeforeAnyRun)
{
    BatchRun batch;
    const auto home = batch.homeFolder();

    // With screenshots, the record lists the run's pictures in the order they were taken.
    const auto out = home.getChildFile("with");
    // With no flag, screenshots are taken. The first eight names are fixed in the order taken, and
    // any further ones must at least exist.
    ASSERT_EQ(batch.run({"--auto-all", AutomationRun::fixture("Gain"), "--out", out.getFullPathName(),
                         "--seconds", "0", "--jobs", "1"}),
              0)
        << batch.output();
    const auto pictures = pluginsOf(summaryOf(out))[0]["screenshots"];
    const char* const firstEight[] = {"start", "tab0",        "tab1",    "tab2",
                                      "tab3",  "tab1_matrix", "tab2_in", "tab2_file"};
    ASSERT_GE(pictures.size(), 8) << juce::JSON::toString(pictures);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(pictures[i].toString(), "Fixture Gain/" + juce::String(firstEight[i]) + ".png");
    for (const auto& picture : *pictures.getArray())
        EXPECT_TRUE(out.getChildFile(picture.toString()).existsAsFile()) << picture.toString();

    // A single run without screenshots takes none and says so; its report still has the response measurement.
    const AutomationRun single(
        {"--auto", AutomationRun::fixture("Gain"), "--seconds", "0", "--no-screenshots"});
    EXPECT_EQ(single.exitCode(), 0) << single.errorText();
    EXPECT_FALSE((bool)single.reportJson()["screenshotsTaken"]);
    EXPECT_EQ(single.reportJson()["screenshots"].size(), 0);
    EXPECT_EQ(single.reportJson()["response"]["frequencyResponse"]["failure"].toString(), "");
    EXPECT_EQ(single.reportJson()["response"]["frequencyResponse"]["channels"].size(), 2);
    // Only the top level of the output folder is searched, where the single run writes its
    // reports.
    EXPECT_TRUE(single.outFolder().findChildFiles(juce::File::findFiles, false, "*.png").isEmpty());

    const auto empty = home.getChildFile("empty");
    empty.createDirectory();
    const auto aFile = home.getChildFile("a-file");
    aFile.replaceWithText("x");
    struct Case
    {
        juce::StringArray arguments;
        const char* message;
    };
    // Each bad input must end with code 2 before any run: an empty folder, a missing path, an
    // output folder below a file, a --jobs of 0 or a non-number, a shard number above the count,
    // and a merge folder with no summary.
    const Case cases[] = {
        {{"--auto-all", empty.getFullPathName()}, "no VST3 plug-in found in: "},
        {{"--auto-all", home.getChildFile("missing").getFullPathName()}, "no such file or folder: "},
        {{"--auto-all", AutomationRun::fixture("Gain"), "--out", aFile.getChildFile("out").getFullPathName()},
         "cannot create the output folder"},
        {{"--auto-all", AutomationRun::fixture("Gain"), "--jobs", "0"}, "--jobs needs a whole number"},
        {{"--auto-all", AutomationRun::fixture("Gain"), "--jobs", "many"}, "--jobs needs a whole number"},
        {{"--auto-all", AutomationRun::fixture("Gain"), "--shard", "3/2"}, "--shard needs K/N"},
        {{"--merge-reports", empty.getFullPathName()}, "not a batch summary: "},
    };
    for (const auto& c : cases)
    {
        auto arguments = c.arguments;
        const auto badOut = home.getChildFile("bad-out");
        // Rows without their own --out get bad-out, where a missing summary.json shows nothing was
        // written; the row with an --out below a file keeps its own path.
        if (!arguments.contains("--out"))
            arguments.addArray(juce::StringArray{"--out", badOut.getFullPathName()});
        EXPECT_EQ(batch.run(arguments), 2) << arguments.joinIntoString(" ");
        EXPECT_TRUE(batch.output().contains(c.message)) << batch.output();
        EXPECT_FALSE(badOut.getChildFile("summary.json").exists()) << arguments.joinIntoString(" ");
    }
}

// A batch compared with an earlier one that lacks one of its plug-ins and has another: each plug-in is
// matched with its own earlier run whatever its place, the new one and the gone one are listed, none of it
// fails.
TEST(BatchEndToEnd, ABatchComparedWithAnEarlierOneMatchesEachPlugInAndListsNewAndGoneOnes)
{
    BatchRun batch;
    // StereoOnly is only in the earlier batch and Silent only in the new one, while Gain moves
    // from second place to first, so matching cannot go by position.
    const auto before =
        batch.collection("before", {AutomationRun::fixture("StereoOnly"), AutomationRun::fixture("Gain")});
    const auto now =
        batch.collection("now", {AutomationRun::fixture("Gain"), AutomationRun::fixture("Silent")});
    const auto earlier = batch.homeFolder().getChildFile("earlier");
    const auto out = batch.homeFolder().getChildFile("out");
    const juce::StringArray quick{"--jobs", "2", "--no-screenshots", "--seconds", "0"};

    auto first =
        juce::StringArray{"--auto-all", before.getFullPathName(), "--out", earlier.getFullPathName()};
    first.addArray(quick);
    ASSERT_EQ(batch.run(first), 0) << batch.output();

    // A CPU tolerance of 100000 percent keeps CPU differences from counting as regressions. With
    // --fail-on-regressions, exit 0 then shows that no other quantity regressed.
    auto second = juce::StringArray{"--auto-all",
                                    now.getFullPathName(),
                                    "--out",
                                    out.getFullPathName(),
                                    "--baseline",
                                    earlier.getFullPathName(),
                                    "--tolerance-cpu-percent",
                                    "100000",
                                    "--fail-on-regressions"};
    second.addArray(quick);
    EXPECT_EQ(batch.run(second), 0) << batch.output();

    const auto summary = summaryOf(out);
    EXPECT_EQ(summary["comparison"]["baseline"].toString(),
              earlier.getChildFile("summary.json").getFullPathName());
    // The gone plug-in is listed once at batch level; the new one shows "only in this run" on its
    // first quantity.
    EXPECT_EQ(juce::JSON::toString(summary["comparison"]["onlyInBaseline"], true),
              R"(["Fixture StereoOnly"])");
    const auto plugins = pluginsOf(summary);
    ASSERT_EQ(plugins.size(), 2);
    const auto& gain = plugins[0];
    EXPECT_EQ(gain["name"].toString(), "Fixture Gain");
    // Gain is compared with its own earlier report.json, although it sat at a different place in
    // the earlier batch.
    EXPECT_EQ(gain["comparison"]["baseline"].toString(),
              earlier.getChildFile("Fixture Gain/report.json").getFullPathName());
    EXPECT_EQ((int)gain["comparison"]["regressions"], 0);
    EXPECT_EQ(gain["verdict"].toString(), "passed");
    const auto& silent = plugins[1];
    EXPECT_EQ(silent["comparison"]["quantities"][0]["result"].toString(), "only in this run");

    // A test case per compared quantity, read by the JUnit consumer; the new plug-in's is skipped.
    juce::String junit;
    ASSERT_EQ(readJunit(batch, out, junit), 0) << junit;
    // The raw XML must hold a case per compared quantity, and the reader's output must show the
    // new plug-in's comparison as skipped and no failure for that quantity.
    EXPECT_TRUE(juce::File(out.getChildFile("junit.xml"))
                    .loadFileAsString()
                    .contains("name=\"comparison: magnitude out 1\""));
    EXPECT_TRUE(junit.contains("  comparison: plug-in: Skipped: plug-in: new in this run")) << junit;
    EXPECT_FALSE(junit.contains("comparison: magnitude out 1: Failure")) << junit;

    // The page has the column; the browser shows it.
    const auto profile = batch.homeFolder().getChildFile("chromium-profile");
    juce::String dom;
    ASSERT_EQ(
        chromium({"--dump-dom", "file://" + out.getChildFile("index.html").getFullPathName()}, profile, dom),
        0)
        << dom;
    // The page gains a column headed "Against the baseline", with "new" and "same" cells, and it
    // names the plug-in found only in the baseline.
    EXPECT_TRUE(dom.contains("<th>Against the baseline</th>")) << dom;
    EXPECT_TRUE(dom.contains(">new</td>")) << dom;
    EXPECT_TRUE(dom.contains(">same</td>")) << dom;
    EXPECT_TRUE(dom.contains("only in the baseline: Fixture StereoOnly")) << dom;
}
