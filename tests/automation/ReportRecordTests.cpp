/*
 * Round-trips the report and batch summary records. A fully filled ReportRecord is written with
 * reportJsonText, parsed back with recordFromJson and written again, and the two texts must match
 * exactly. Fields a reader does not know are added at several depths and must come out where they
 * went in. Removed or wrongly typed fields must be named in missingFields while their raw values
 * still reach the output. The last test takes the same path through fillRecordFromReport,
 * summaryJsonText and recordsFromSummaryJson.
 */
#include "automation/ReportJson.h"
#include "automation/RunSummary.h"
#include "automation/SummaryJson.h"

#include <gtest/gtest.h>

// report.json and summary.json read back into their records: what was written comes back, what a reader does
// not know is kept where it was, and what is missing is named.
namespace
{
// A report of a finished run with one item in every list, as the automation writes it.
ReportRecord finishedRun()
{
    // Every optional section is set, so the round trip passes through each section's writer and
    // reader.
    ReportRecord r;
    r.korvaneVersion = "0.1.0";
    r.target = "/plugins/Gain.vst3";
    r.screenshots = {"start.png", "tab0.png"};
    r.plugin = ReportPlugin{};
    r.plugin->name = "Fixture Gain";
    r.plugin->identifier = "VST3-Fixture Gain-1234";
    r.plugin->fileSizeBytes = 5000000000; // beyond 32 bits
    r.plugin->loadMs = 12.5;
    r.analysis = ReportAnalysis{};
    r.analysis->info = {{"Name", "Fixture Gain", "plain"}};
    r.analysis->buses = {{"in", 0, true, "Input", true, "Stereo", 2, 8, "1,2"}};
    ReportNoiseTest rate;
    rate.sampleRate = 44100.0;
    rate.ok = true;
    rate.verdict = "passed";
    rate.detail = "ok";
    // block starts as a copy of rate and swaps its sample rate for a block size, so the pair
    // covers an entry with only a sample rate and one with only a block size; reading back must
    // keep the reset sampleRate empty, not zero.
    ReportNoiseTest block = rate;
    block.sampleRate.reset();
    block.blockSize = 512.0;
    block.ok = false;
    block.verdict = "failed";
    block.detail = "NaN at block 0";
    r.analysis->sampleRates = {rate};
    r.analysis->blockSizes = {block};
    r.analysis->layouts = {{"Stereo", "Basic", 2, true, false, true, {"L", "R"}}};
    r.analysis->matrixFormats = {"Mono", "Stereo"};
    r.analysis->matrixAccepted = {{true, false}, {false, true}};
    r.analysis->hasFaults = true;
    r.analysis->faults = {"block size 512: NaN at block 0"};
    r.extraChecks =
        ReportExtraChecks{1, {{"state", "failed", "lost: ", "Level"}, {"lifecycle", "passed", "", ""}}};
    r.response = ResponseRecord{};
    r.response->sampleRate = 48000.0;
    r.response->frequencyResponse = ResponseRecord::Linear{};
    r.response->frequencyResponse->frequenciesHz = {10.0, 1000.0};
    r.response->frequencyResponse->channels = {{1, "", 0, true, {-6.0206, -6.0206}, {0.0, 0.0}, {0.0, 0.0}}};
    r.response->dynamics = ResponseRecord::Dynamics{};
    // The first output level is nullopt and is written as null; the checks below require it to
    // come back unmeasured, not as a number.
    r.response->dynamics->channels = {{1, {std::nullopt, -36.0}, {true, true}, std::nullopt, 3.5}};
    r.engine = ReportEngine{48000.0, 256, 1645, 0.013, 2, 1, 1, 2, 0};
    r.latency = ReportLatency{0, true, 0, 0, "impulse"};
    r.performance = ReportPerformance{0.071, 0.268, 0.119, 0.32, 0.0, 3.805, 14.307, 14.307};
    r.timing = ReportTiming{0.44, 2.44, 9.2};
    return r;
}

// A false return fails the current test and prints the text, but the partly filled record is still
// returned to the caller.
ReportRecord readBack(const juce::String& text)
{
    ReportRecord record;
    EXPECT_TRUE(recordFromJson(juce::JSON::parse(text), record)) << text;
    return record;
}
} // namespace

TEST(ReportRecord, ReadsBackWhatItWroteAndKeepsUnknownFieldsWhereTheyWere)
{
    // Writing the read-back record and comparing it with the first text shows nothing is lost,
    // reordered or reformatted.
    const auto text = reportJsonText(finishedRun());
    const auto again = readBack(text);
    EXPECT_TRUE(again.missingFields.isEmpty()) << again.missingFields.joinIntoString(", ");
    EXPECT_EQ(reportJsonText(again), text);
    EXPECT_EQ(again.plugin->fileSizeBytes, 5000000000);
    EXPECT_EQ(*again.analysis->blockSizes[0].blockSize, 512.0);
    EXPECT_FALSE(again.analysis->blockSizes[0].sampleRate.has_value());
    EXPECT_FALSE(again.response->dynamics->channels[0].outputDbfs[0].has_value()) << "null stays unmeasured";
    EXPECT_FALSE(again.crashed.has_value());

    // A newer program's fields, at the root, in a section, in a nested object and in an array's item.
    auto json = juce::JSON::parse(text);
    // setProperty changes the DynamicObject shared with json in place, so json carries the new
    // fields without being reassigned.
    json.getDynamicObject()->setProperty("newRoot", "kept");
    json["latency"].getDynamicObject()->setProperty("jitter", 1.5);
    json["latency"]["measured"].getDynamicObject()->setProperty("method", "impulse");
    json["analysis"]["sampleRates"][0].getDynamicObject()->setProperty("cpu", 3);
    const auto extended = readBack(juce::JSON::toString(json));
    EXPECT_TRUE(extended.missingFields.isEmpty());
    const auto written = juce::JSON::parse(reportJsonText(extended));
    EXPECT_EQ(written["newRoot"].toString(), "kept");
    EXPECT_EQ((double)written["latency"]["jitter"], 1.5);
    EXPECT_EQ(written["latency"]["measured"]["method"].toString(), "impulse");
    EXPECT_EQ((int)written["analysis"]["sampleRates"][0]["cpu"], 3);
    EXPECT_EQ(written["latency"]["measured"]["detail"].toString(), "impulse") << "known fields stay known";
}

TEST(ReportRecord, NamesMissingAndUnreadableFieldsAndLosesNoneOfTheirValues)
{
    auto json = juce::JSON::parse(reportJsonText(finishedRun()));
    // Four kinds of damage: a removed root field, a removed nested field, a number replaced by a
    // string, and a whole section replaced by a plain string.
    json.getDynamicObject()->removeProperty("exitCode");
    json["latency"]["measured"].getDynamicObject()->removeProperty("samples");
    json["engine"].getDynamicObject()->setProperty("blockSize", "big");
    json.getDynamicObject()->setProperty("plugin", "Fixture X");

    const auto record = readBack(juce::JSON::toString(json));
    // Absent fields are named by dot path; a field that is present with the wrong type gets the
    // suffix " (not readable)".
    for (const auto* field :
         {"exitCode", "latency.measured.samples", "engine.blockSize (not readable)", "plugin (not readable)"})
        EXPECT_TRUE(record.missingFields.contains(field))
            << field << ": " << record.missingFields.joinIntoString(", ");
    EXPECT_FALSE(record.missingFields.contains("failure")) << "a field that may be absent is not missing";
    // An unreadable section leaves the record's optional empty, yet the writer still puts the
    // original string back, as the two checks after it show.
    EXPECT_FALSE(record.plugin.has_value());

    const auto written = juce::JSON::parse(reportJsonText(record));
    EXPECT_EQ(written["plugin"].toString(), "Fixture X");
    EXPECT_EQ(written["engine"]["blockSize"].toString(), "big");

    ReportRecord none;
    // A root that is not an object is refused outright.
    EXPECT_FALSE(recordFromJson(juce::JSON::parse("[1, 2]"), none));
}

TEST(ReportRecord, BatchSummaryRecordsKeepUnknownFieldsThroughAMergeAndNameWhatTheyLack)
{
    BatchRecord run;
    run.file = "/plugins/Gain.vst3";
    run.name = "Fixture Gain";
    ReportRecord report = finishedRun();
    report.exitCode = 0;
    // The fault "block size 512: NaN at block 0" yields "block size 512", and the failed extra
    // check yields "state". hasFaults makes the verdict "faults".
    fillRecordFromReport(run, 0, report);
    EXPECT_EQ(run.verdict, "faults");
    EXPECT_EQ(run.failedChecks, juce::StringArray({"block size 512", "state"}));
    EXPECT_EQ(run.loadMs, 12.5);

    auto json = juce::JSON::parse(summaryJsonText({run}, "1/1"));
    // plugin refers to the same object inside json, so the edits below reach json before it is
    // turned back into text.
    auto plugin = json["plugins"][0];
    plugin.getDynamicObject()->setProperty("newField", "from a newer program");
    plugin["cpu"].getDynamicObject()->setProperty("p99Percent", 2.5);
    plugin.getDynamicObject()->removeProperty("loadMs");

    std::vector<BatchRecord> records;
    ASSERT_TRUE(recordsFromSummaryJson(juce::JSON::toString(json), records));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].missingFields, juce::StringArray({"loadMs"}))
        << records[0].missingFields.joinIntoString(", ");
    // A field absent from the summary reads as -1, so it cannot be mistaken for a measured load
    // time.
    EXPECT_EQ(records[0].loadMs, -1.0) << "missing is unknown, not a figure";
    EXPECT_EQ(records[0].checks.size(), run.checks.size());

    const auto merged = juce::JSON::parse(summaryJsonText(records, "1/1"))["plugins"][0];
    EXPECT_EQ(merged["newField"].toString(), "from a newer program");
    EXPECT_EQ((double)merged["cpu"]["p99Percent"], 2.5);
    // The merged output leaves loadMs out instead of writing -1.
    EXPECT_TRUE(merged["loadMs"].isVoid());
    EXPECT_EQ(merged["checks"][0]["result"].toString(), "passed");
}
