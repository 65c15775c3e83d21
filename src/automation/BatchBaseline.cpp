/*
 * Loads an earlier batch's summary and the report.json of each of its runs as a baseline. It then
 * matches each run of this batch to its earlier run by a key and writes the comparison into the
 * run's reports and batch record. loadBatchBaseline fills the baseline, compareRunWithBaseline
 * looks runs up through find, and after all runs runsOnlyInBaseline lists the earlier runs that no
 * record was compared with. It tells which runs those are by the baseline path each comparison
 * stored.
 */
#include "automation/BatchBaseline.h"

#include "automation/BaselineComparison.h"
#include "automation/ReportComparison.h"
#include "automation/ReportJson.h"
#include "automation/SummaryJson.h"
#include "platform/ExitCodes.h"

namespace
{
// Changed and regressed quantities fail, with their line as the message. One-sided or uncompared
// quantities are skipped, also with their line as the message. A fixed quantity passes with its
// line as output, and a same quantity passes with no text.
CheckOutcome checkOf(const ComparedQuantity& q)
{
    CheckOutcome check{"comparison: " + q.name, CheckOutcome::passed, {}, 0.0, {}};
    switch (q.result)
    {
    case ComparedResult::changed:
    case ComparedResult::regressed:
        check.result = CheckOutcome::failed;
        check.message = quantityLine(q);
        break;
    case ComparedResult::onlyInBaseline:
    case ComparedResult::onlyInThisRun:
    case ComparedResult::notCompared:
        check.result = CheckOutcome::skipped;
        check.message = quantityLine(q);
        break;
    case ComparedResult::fixed:
        check.output = quantityLine(q);
        break;
    case ComparedResult::same:
        break;
    }
    return check;
}
} // namespace

const BatchBaseline::Run* BatchBaseline::find(const juce::String& key) const
{
    for (const auto& run : runs)
        if (run.key == key)
            return &run;
    return nullptr;
}

juce::String matchKey(const ReportRecord& report, const juce::String& file, int index)
{
    const auto identity = pluginIdentity(report);
    // Without an identity the key is built from the file name and class index, for example "file
    // Synth.vst3 #0"; the file's folder is not part of it.
    return identity.isNotEmpty() ? identity
                                 : "file " + juce::File(file).getFileName() + " #" + juce::String(index);
}

juce::String loadBatchBaseline(const juce::File& path, BatchBaseline& baseline)
{
    // A folder is taken to mean its summary.json; any other path is read as the summary itself.
    baseline.summary = path.isDirectory() ? path.getChildFile("summary.json") : path;
    std::vector<BatchRecord> records;
    if (!baseline.summary.existsAsFile())
        return "--baseline: no summary.json at " + baseline.summary.getFullPathName();
    if (!recordsFromSummaryJson(baseline.summary.loadFileAsString(), records))
        return "--baseline: not a batch summary: " + baseline.summary.getFullPathName();

    // Report paths listed in the summary are taken relative to the summary's folder.
    const auto folder = baseline.summary.getParentDirectory();
    for (const auto& record : records)
    {
        BatchBaseline::Run run;
        run.name = record.name;
        // When several listed reports end in report.json, the last one wins. A run with none keeps
        // an empty File and is never read.
        for (const auto& report : record.reports)
            if (report.endsWith("report.json"))
                run.report = folder.getChildFile(report);
        juce::String ignored;
        // A read failure is not passed on: its text is dropped, and the run is kept with whatever
        // readReportJson left in its record.
        if (run.report != juce::File())
            readReportJson(run.report, run.record, ignored);
        run.key = matchKey(run.record, record.file, record.index);
        baseline.runs.push_back(std::move(run));
    }
    return {};
}

void compareRunWithBaseline(BatchRecord& record, ReportRecord& report, const juce::File& folder,
                            const BatchBaseline& baseline, const ComparisonOptions& options)
{
    const auto* earlier = baseline.find(matchKey(report, record.file, record.index));
    const bool reportWritten =
        record.exitCode == ExitCode::reportWritten || record.exitCode == ExitCode::faultsFound;
    // Only runs whose report was written are compared. A plug-in with no earlier run, or a run
    // that ended without its report, gets a single "plug-in" quantity instead.
    if (earlier == nullptr || !reportWritten)
    {
        // A plug-in new in the collection is listed, never failed for it.
        ComparisonRecord comparison;
        comparison.baseline = earlier != nullptr ? earlier->report.getFullPathName() : juce::String();
        comparison.tolerances = options.tolerances;
        ComparedQuantity plugin;
        plugin.name = "plug-in";
        // Both results become skipped checks, so neither adds to failedChecks nor changes the
        // verdict.
        plugin.result = earlier != nullptr ? ComparedResult::notCompared : ComparedResult::onlyInThisRun;
        plugin.note = earlier != nullptr ? "this run ended without its report" : "";
        comparison.quantities.push_back(plugin);
        record.comparison = comparison;
        record.checks.push_back(checkOf(plugin));
        return;
    }

    // A write error is kept as a fault, and the comparison still goes into the record.
    if (const auto error =
            addComparisonToRun(folder, report, earlier->record, earlier->report.getFullPathName(), options);
        error.isNotEmpty())
        record.faults.add(error);
    record.comparison = report.comparison;
    // Copied back because addComparisonToRun may have set the regressions exit code.
    record.exitCode = report.exitCode;
    for (const auto& q : report.comparison->quantities)
    {
        record.checks.push_back(checkOf(q));
        if (record.checks.back().result == CheckOutcome::failed)
            record.failedChecks.add(record.checks.back().name);
    }
    // Only a passed verdict becomes "regressions"; any other verdict is kept.
    if (report.comparison->regressions > 0 && record.verdict == "passed")
        record.verdict = "regressions";
}

juce::StringArray runsOnlyInBaseline(const BatchBaseline& baseline, const std::vector<BatchRecord>& records)
{
    juce::StringArray gone;
    for (const auto& run : baseline.runs)
    {
        // An earlier run counts as compared when a record stored its report's full path as the
        // baseline, which notCompared records also do. A run without a report.json never matches,
        // so it is always listed.
        bool compared = false;
        for (const auto& record : records)
            compared = compared || (record.comparison.has_value() &&
                                    record.comparison->baseline == run.report.getFullPathName() &&
                                    run.report != juce::File());
        if (!compared)
            gone.add(run.name);
    }
    return gone;
}
