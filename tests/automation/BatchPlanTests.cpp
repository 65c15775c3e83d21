/*
 * Tests three parts of the batch layer. The first is how a batch command line becomes
 * BatchOptions, or a problem message, and how those options become one child run's arguments. The
 * second is how plug-in files become a list of uniquely named items and how that list is dealt
 * into shards. The third is how one run's exit code and report.json become a BatchRecord and its
 * progress line. The helpers parseBatch and names serve the first two parts, and reportOf builds
 * the reports for the third.
 */
#include "app/CommandLine.h"
#include "automation/BatchOptions.h"
#include "automation/BatchPlan.h"
#include "automation/BatchRunner.h"
#include "automation/RunSummary.h"

#include <gtest/gtest.h>

// What the batch's command line means (the option table's checks have their own tests), its list of
// examinations (names, shards) and how one run's report becomes its summary record; the end-to-end tests run
// the real thing.
namespace
{
// Relative paths in every parsed command line resolve against this fixed folder, so the expected
// Files can be built with getChildFile instead of depending on the test's real working directory.
const juce::File batchWork("/work/folder");

// The arguments are split on single spaces and no character counts as a quote, so no argument here
// may contain a space. The 8 is the core count, which becomes the default for --jobs, as checked
// further down.
BatchOptions parseBatch(const char* arguments)
{
    return parseBatchOptions(batchCommandLine(juce::StringArray::fromTokens(arguments, " ", "")), batchWork,
                             8);
}

// Flattens each item to "name|folder|index" so that a whole plan compares as one StringArray. The
// item's problem is not included and is checked on its own.
juce::StringArray names(const std::vector<BatchItem>& items)
{
    juce::StringArray result;
    for (const auto& item : items)
        result.add(item.name + "|" + item.folder + "|" + juce::String(item.index));
    return result;
}
} // namespace

TEST(BatchOptions, ValuesAndClearErrors)
{
    struct Case
    {
        const char* arguments;
        const char* problem; // a part of the message, "" for none
    };
    const Case cases[] = {
        {"--auto-all a b --out o --jobs 3 --shard 2/4 --seconds 0 --driver jack --hang-limit 5 "
         "--no-screenshots "
         "--fail-on-faults",
         ""},
        {"--merge-reports s1 s2 --out m", ""},
        {"--auto-all", "needs a plug-in file or folder"},
        {"--merge-reports --out m", "needs the folders to merge"},
        {"--auto-all a --jobs 0", "--jobs needs a whole number of at least 1, not \"0\""},
        {"--auto-all a --jobs two", "not \"two\""},
        {"--auto-all a --jobs 1.5", "not \"1.5\""},
        {"--auto-all a --shard 3/2", "--shard needs K/N with 1 <= K <= N (for example 2/4), not \"3/2\""},
        {"--auto-all a --shard 0/2", "not \"0/2\""},
        {"--auto-all a --shard 2", "not \"2\""},
        {"--auto-all a --shard /2", "not \"/2\""},
        {"--auto-all a --seconds -1", "--seconds needs a number of seconds of at least 0"},
        {"--auto-all a --hang-limit 0", "--hang-limit needs a number of seconds above 0"},
        {"--auto-all a --merge-reports b", "cannot be used together"},
    };
    // Two conditions must both hold. The message must contain the expected part, which any message
    // does when that part is "". The message must also be empty exactly when no problem is
    // expected. So a valid command line fails the test if it reports anything, and an invalid one
    // fails if its message lacks the fragment.
    for (const auto& c : cases)
        EXPECT_TRUE(parseBatch(c.arguments).problem.contains(c.problem) &&
                    parseBatch(c.arguments).problem.isEmpty() == (juce::String(c.problem).isEmpty()))
            << c.arguments << " -> " << parseBatch(c.arguments).problem;

    // Only the first case sets every option, so its parsed values are checked field by field.
    const auto all = parseBatch(cases[0].arguments);
    EXPECT_EQ(all.mode, BatchOptions::examineAll);
    EXPECT_EQ(all.paths.size(), 2);
    // "b" and "o" were given relative, so both end up under batchWork.
    EXPECT_EQ(all.paths[1], batchWork.getChildFile("b"));
    EXPECT_EQ(all.outFolder, batchWork.getChildFile("o"));
    EXPECT_EQ(all.jobs, 3);
    // "2/4" gives shard 2 of 4, counted from 1; "0/2" and "3/2" are refused above.
    EXPECT_EQ(all.shardIndex, 2);
    EXPECT_EQ(all.shardCount, 4);
    EXPECT_FALSE(all.screenshotsWanted);
    EXPECT_TRUE(all.failOnFaults);

    // Every run is handed the options that shape it (paths as the system writes them).
    BatchRunner runner(all, juce::File("/bin/korvane"), {});
    const juce::File plugin("/p/A.vst3");
    // The child's --out is the batch's out folder joined with the item's folder, here o/A. The
    // batch-only options --jobs and --shard are not passed on. The options that shape a single run
    // (--seconds, --driver, --hang-limit, --no-screenshots and --fail-on-faults) are passed on, in
    // this order.
    EXPECT_EQ(runner.runArguments({plugin, 1, "A", "A", {}}).joinIntoString(" "),
              "--auto " + plugin.getFullPathName() + " --index 1 --out " +
                  batchWork.getChildFile("o/A").getFullPathName() +
                  " --seconds 0 --driver jack --hang-limit 5 --no-screenshots --fail-on-faults");

    // With nothing but a path, each option falls back to its default.
    const auto defaults = parseBatch("--auto-all a");
    EXPECT_EQ(defaults.jobs, 8); // the number of cores
    EXPECT_EQ(defaults.outFolder, batchWork.getChildFile("auto_out"));
    EXPECT_TRUE(defaults.screenshotsWanted);
    EXPECT_EQ(parseBatch("--merge-reports s").mode, BatchOptions::mergeReports);
}

TEST(BatchPlan, OneItemPerClassWithUniqueNamesAndShardsThatCoverAll)
{
    // Two files whose plug-ins share a name (in different case too), a file with two classes, a file that
    // is not a plug-in.
    const juce::Array<juce::File> files{juce::File("/c/A.vst3"), juce::File("/c/B.vst3"),
                                        juce::File("/c/C.vst3"), juce::File("/c/D.vst3")};
    // Maps each file name to the descriptions a reading would find. A.vst3 and C.vst3 each hold
    // one "Comp", and B.vst3 holds "comp" and "Tw/in". D.vst3 gets an empty reading.
    const auto describe = [](const juce::File& file)
    {
        PluginFileReading reading;
        const auto add = [&reading](const char* name)
        {
            juce::PluginDescription d;
            d.name = name;
            reading.found.push_back(d);
        };
        if (file.getFileName() == "A.vst3")
            add("Comp");
        if (file.getFileName() == "B.vst3")
        {
            add("comp");
            add("Tw/in");
        }
        if (file.getFileName() == "C.vst3")
            add("Comp");
        return reading;
    };

    const auto items = planBatch(files, 3, describe);
    // Worked through: A's "Comp" comes first and keeps its name. B's "comp" clashes with it when
    // case is ignored, so it becomes "comp (2)". B's second class keeps the name "Tw/in" but gets
    // the folder "Twin" and index 1. C's "Comp" is the third of that name and becomes "Comp (3)".
    // D, having no plug-in, still gets an item, named after its file.
    EXPECT_EQ(names(items), juce::StringArray({"Comp|Comp|0", "comp (2)|comp (2)|0", "Tw/in|Twin|1",
                                               "Comp (3)|Comp (3)|0", "D.vst3|D.vst3|0"}));
    // A file without a plug-in is kept as an item that carries a problem rather than being
    // dropped, so the batch can still report it.
    EXPECT_TRUE(items[4].problem.contains("No VST3 plug-in was found in")) << items[4].problem;

    const auto first = shardOf(items, 1, 2);
    const auto second = shardOf(items, 2, 2);
    const auto all = names(items);
    // The items are dealt out in turn. With 2 shards, shard 1 takes items 0, 2 and 4 and shard 2
    // takes items 1 and 3, so the two shards together hold every item exactly once.
    EXPECT_EQ(names(first).joinIntoString(","), all[0] + "," + all[2] + "," + all[4]);
    EXPECT_EQ(names(second).joinIntoString(","), all[1] + "," + all[3]);
    // Five items dealt over six shards leave the sixth shard with nothing.
    EXPECT_TRUE(shardOf(items, 6, 6).empty());
}

namespace
{
// A report.json's text read as a batch reads it: what it lacks stays unknown.
ReportRecord reportOf(const juce::String& json)
{
    ReportRecord report;
    // The ending with the report "" passes text that is not JSON. The record it yields must still
    // come out with nothing known rather than fail.
    recordFromJson(juce::JSON::parse(json), report);
    return report;
}
} // namespace

TEST(BatchRecords, VerdictsFaultsAndChecksFollowTheRunsEnding)
{
    // A run that ended normally but found trouble: one of its two sample rates failed, 64-bit
    // processing was tested without being reported, and its extra checks include one failure, one
    // warning and one that could not run.
    const auto report = reportOf(R"json({
        "plugin": {"name": "X", "loadMs": 12.5},
        "analysis": {
            "sampleRates": [{"sampleRate": 44100.0, "ok": true, "detail": "ok"},
                            {"sampleRate": 96000.0, "ok": false, "detail": "NaN in the output"}],
            "blockSizes": [{"blockSize": 64, "ok": true, "detail": "ok"}],
            "reprepare": {"ran": true, "ok": true, "detail": "48000 ok"},
            "doublePrecision": {"reported": false, "tested": true, "ok": false,
                                "detail": "the plug-in does not report 64 bit support"},
            "faults": ["96000 Hz: NaN in the output"]},
        "extraChecks": {"results": [
            {"name": "State", "kind": "failed", "phrase": "state lost", "detail": " (param 1)"},
            {"name": "Noise", "kind": "warning", "phrase": "allocates", "detail": ""},
            {"name": "Editor", "kind": "plain", "phrase": "could not run", "detail": ""}]
}
, "engine" : {"blocksProcessed" : 10},
             "latency" : {"reportedSamples" : 0, "measured" : {"ok" : true, "samples" : 0}},
                         "performance" : {"cpuAvgPercent" : 1.5, "cpuMaxPercent" : 3.0},
                                         "timing":
{
    "readySeconds" : 2.0, "audioTestEndSeconds" : 3.5
}
})json");

    BatchRecord faulty;
    // Exit code 0 still gives "faults", so the verdict follows what the report found and not only
    // how the process ended.
    fillRecordFromReport(faulty, 0, report);
    EXPECT_EQ(faulty.verdict, "faults");
    // The analysis faults come first, then each failed extra check as "name: phrase" with its
    // detail appended as it stands, leading space included.
    EXPECT_EQ(faulty.faults,
              juce::StringArray({"96000 Hz: NaN in the output", "State: state lost (param 1)"}));
    // Only checks that truly failed are named here: the 64-bit test, the warning and the check
    // that could not run are left out.
    EXPECT_EQ(faulty.failedChecks, juce::StringArray({"sample rate 96000", "State"}));
    EXPECT_DOUBLE_EQ(faulty.loadMs, 12.5);
    EXPECT_EQ(faulty.measuredLatencySamples, 0);

    juce::StringArray checks;
    for (const auto& c : faulty.checks)
        checks.add(c.name + ":" + juce::String((int)c.result));
    // A plug-in that does not claim 64-bit processing is not failed for it; a check that could not run is
    // skipped, a warning passes.
    EXPECT_EQ(checks, juce::StringArray({"sample rate 44100:0", "sample rate 96000:1", "block size 64:0",
                                         "re-prepare:0", "64-bit processing:2", "State:1", "Noise:0",
                                         "Editor:2", "audio test:0", "latency:0"}));
    // checks[8] is the audio test, whose 1.5 s is audioTestEndSeconds 3.5 minus readySeconds 2.0.
    EXPECT_DOUBLE_EQ(faulty.checks[8].seconds, 1.5);

    struct Ending
    {
        int exitCode;
        const char* report;
        const char* verdict;
        const char* fault;
    };
    // When the report says little, the verdict comes from the exit code. Exit 6 or 7, together
    // with a step in the report, gives "crashed during:" or "hung during:" and that step. Exit 3
    // takes the report's failure text. Exit 6 with no report at all still reads as "crashed", and
    // exit 4 with an empty object reads as "timed out".
    const Ending endings[] = {
        {6, R"({"crashed": true, "hung": false, "step": "sample rate 96000"})", "crashed",
         "crashed during: sample rate 96000"},
        {7, R"({"crashed": false, "hung": true, "step": "block size 4096"})", "hung",
         "hung during: block size 4096"},
        {3, R"({"failure": "load failed: no instance"})", "load failed", "load failed: no instance"},
        {6, "", "crashed", "crashed"},
        {4, "{}", "timed out", "timed out"},
    };
    for (const auto& e : endings)
    {
        BatchRecord record;
        fillRecordFromReport(record, e.exitCode, reportOf(e.report));
        EXPECT_EQ(record.verdict, e.verdict) << e.report;
        EXPECT_EQ(record.faults, juce::StringArray(e.fault)) << e.report;
        // Each abnormal ending leaves exactly one check, and it is an error. The ASSERT keeps
        // checks[0] from being read when the list is empty.
        ASSERT_EQ(record.checks.size(), 1u);
        EXPECT_EQ(record.checks[0].result, CheckOutcome::error);
    }

    BatchRecord passed;
    passed.name = "ZamComp";
    passed.runSeconds = 1.23;
    // An empty faults list with exit code 0 gives the verdict "passed".
    fillRecordFromReport(passed, 0, reportOf(R"({"analysis": {"faults": []}})"));
    // The line reads "[done/total] name  verdict  seconds", with two spaces between fields and the
    // seconds to one decimal, so 1.23 is shown as "1.2 s".
    EXPECT_EQ(progressLine(passed, 3, 17), "[3/17] ZamComp  passed  1.2 s");
    // faulty never had runSeconds set, so it shows 0.0 s, and its faults follow after it joined by
    // "; ".
    EXPECT_EQ(progressLine(faulty, 1, 2).fromFirstOccurrenceOf("faults  0.0 s  ", false, false),
              "96000 Hz: NaN in the output; State: state lost (param 1)");
}
