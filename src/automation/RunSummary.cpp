/*
 * Converts one run's exit code and parsed report into a batch summary record. Figures are copied
 * first. Checks are then appended in a fixed order: noise tests, re-prepare, 64-bit processing,
 * extra checks, then either an examination error or the audio test and latency. The verdict and
 * the failed-check list are derived last from everything gathered.
 */
#include "automation/RunSummary.h"

#include "analysis/PlainNumber.h"
#include "platform/ExitCodes.h"

namespace
{
// A passing check carries no message even when a failure text is given; its seconds are zero and
// its output is empty.
CheckOutcome outcome(const juce::String& name, bool ok, const juce::String& failure)
{
    return {name, ok ? CheckOutcome::passed : CheckOutcome::failed, ok ? juce::String() : failure, 0.0, {}};
}

void addNoiseTests(BatchRecord& record, const std::vector<ReportNoiseTest>& results)
{
    // Named by block size when one is set, otherwise by sample rate, where a missing rate shows as
    // 0. For example, a result with a block size of 512 is named after that block size, not its
    // sample rate.
    for (const auto& r : results)
        record.checks.push_back(outcome(r.blockSize.has_value()
                                            ? "block size " + plainNumber(*r.blockSize)
                                            : "sample rate " + plainNumber(r.sampleRate.value_or(0.0)),
                                        r.ok, r.detail));
}

void addSampleFormatTests(BatchRecord& record, const ReportAnalysis& analysis)
{
    if (analysis.reprepareRan)
        record.checks.push_back(outcome("re-prepare", analysis.reprepareOk, analysis.reprepareDetail));
    else
        record.checks.push_back({"re-prepare", CheckOutcome::skipped, "did not run", 0.0, {}});

    // Only a plug-in that claims 64-bit processing can fail at it.
    if (analysis.doubleReported && analysis.doubleTested)
        record.checks.push_back(outcome("64-bit processing", analysis.doubleOk, analysis.doubleDetail));
    else
        record.checks.push_back({"64-bit processing", CheckOutcome::skipped, analysis.doubleDetail, 0.0, {}});
}

void addExtraChecks(BatchRecord& record, const ReportExtraChecks& extraChecks)
{
    for (const auto& r : extraChecks.results)
    {
        const auto text = r.phrase + r.detail;
        CheckOutcome check{r.name, CheckOutcome::passed, {}, 0.0, {}};
        // The kind decides the result. "failed" fails the check and also adds a fault, "plain" is
        // skipped with the text as its message, "warning" passes with the text as its output, and
        // any other kind passes with no text.
        if (r.kind == "failed")
        {
            check.result = CheckOutcome::failed;
            check.message = text;
            record.faults.add(check.name + ": " + text);
        }
        else if (r.kind == "plain")
        {
            check.result = CheckOutcome::skipped;
            check.message = text;
        }
        else if (r.kind == "warning")
            check.output = "warning: " + text;
        record.checks.push_back(check);
    }
}

void addAudioTestAndLatency(BatchRecord& record, const ReportRecord& report)
{
    // Missing timing counts as default timing. The engine is dereferenced without a check, so this
    // is only reached when report.engine is set.
    const auto timing = report.timing.value_or(ReportTiming{});
    const auto blocks = report.engine->blocksProcessed;

    CheckOutcome audio{"audio test", CheckOutcome::passed, {}, 0.0, {}};
    // Clamped at zero: for example, ready at 4 s and audio test end at 3 s give 0, not -1.
    audio.seconds = juce::jmax(0.0, timing.audioTestEndSeconds - timing.readySeconds);
    if (blocks > 0)
        audio.output = plainNumber((double)blocks) + " blocks, CPU " + plainNumber(record.cpuAvgPercent) +
                       " % average, " + plainNumber(record.cpuMaxPercent) + " % at most, processBlock p99 " +
                       plainNumber(report.performance.value_or(ReportPerformance{}).processP99Micros) + " us";
    else
        audio = {"audio test", CheckOutcome::skipped, "no audio block was played", audio.seconds, {}};
    record.checks.push_back(audio);

    // A measured latency that differs from the reported one is stated, not judged: an echo's delay is its
    // sound, not an unreported latency.
    const auto latency = report.latency.value_or(ReportLatency{0, false, -1, -1, "not measured"});
    if (latency.measuredOk)
        record.checks.push_back({"latency",
                                 CheckOutcome::passed,
                                 {},
                                 0.0,
                                 "measured " + juce::String(record.measuredLatencySamples) +
                                     " samples, reported " + juce::String(record.reportedLatencySamples)});
    else
        record.checks.push_back({"latency", CheckOutcome::skipped, latency.detail, 0.0, {}});
}

void readFigures(BatchRecord& record, const ReportRecord& report)
{
    // Each figure is copied only when its section exists, otherwise the record keeps its value. A
    // measured latency is copied only when the measurement succeeded.
    if (report.plugin.has_value())
        record.loadMs = report.plugin->loadMs;
    if (report.timing.has_value())
        record.analysisSeconds = report.timing->readySeconds;
    if (report.latency.has_value())
    {
        record.reportedLatencySamples = report.latency->reportedSamples;
        if (report.latency->measuredOk)
            record.measuredLatencySamples = report.latency->measuredSamples;
    }
    if (report.performance.has_value())
    {
        record.cpuAvgPercent = report.performance->cpuAvgPercent;
        record.cpuMaxPercent = report.performance->cpuMaxPercent;
    }
}

// The line that says why a run ended without its report.
juce::String endingOf(int exitCode, const ReportRecord& report)
{
    // A crash or hang flagged in the report names its step; when both flags are set, the hang
    // wording wins.
    if (report.crashed.value_or(false) || report.hung.value_or(false))
        return (report.hung.value_or(false) ? "hung during: " : "crashed during: ") +
               report.step.value_or("");
    if (exitCode == ExitCode::crashed)
        return "crashed";
    if (exitCode == ExitCode::hung)
        return "hung";
    // Otherwise the report's own failure text is used, or, when it has none, the plain verdict
    // word of the exit code.
    return report.failure.value_or("").isNotEmpty() ? *report.failure : verdictOf(exitCode, false);
}
} // namespace

juce::String verdictOf(int exitCode, bool hasFaults)
{
    switch (exitCode)
    {
    case ExitCode::reportWritten:
        // Only a written report depends on the faults found. Each other listed code maps to one
        // fixed word, and an unlisted code such as 42 becomes "ended with 42".
        return hasFaults ? "faults" : "passed";
    case ExitCode::faultsFound:
        return "faults";
    case ExitCode::reportNotWritten:
        return "no report";
    case ExitCode::couldNotOpen:
        return "could not open";
    case ExitCode::loadFailed:
        return "load failed";
    case ExitCode::analysisTimedOut:
        return "timed out";
    case ExitCode::crashed:
        return "crashed";
    case ExitCode::hung:
        return "hung";
    case ExitCode::regressions:
        return "regressions";
    default:
        return "ended with " + juce::String(exitCode);
    }
}

void fillRecordFromReport(BatchRecord& record, int exitCode, const ReportRecord& report)
{
    record.exitCode = exitCode;
    readFigures(record, report);

    if (report.analysis.has_value())
    {
        record.faults.addArray(report.analysis->faults);
        addNoiseTests(record, report.analysis->sampleRates);
        addNoiseTests(record, report.analysis->blockSizes);
        addSampleFormatTests(record, *report.analysis);
    }
    if (report.extraChecks.has_value())
        addExtraChecks(record, *report.extraChecks);

    // Any exit code besides the two that mean the report was written counts as an early end. Its
    // reason leads the faults and becomes one error check timed with the whole run.
    const bool ended = exitCode != ExitCode::reportWritten && exitCode != ExitCode::faultsFound;
    if (ended)
    {
        const auto line = endingOf(exitCode, report);
        record.faults.insert(0, line);
        record.checks.push_back({"examination", CheckOutcome::error, line, record.runSeconds, {}});
    }
    else if (report.engine.has_value())
        addAudioTestAndLatency(record, report);

    // Collected after every check is added. The examination check is an error, not a failure, so
    // it never appears in this list.
    for (const auto& check : record.checks)
        if (check.result == CheckOutcome::failed)
            record.failedChecks.add(check.name);
    record.verdict = verdictOf(exitCode, !record.faults.isEmpty());
}

BatchRecord couldNotOpenRecord(const juce::String& file, const juce::String& reason)
{
    BatchRecord record;
    record.file = file;
    record.name = juce::File(file).getFileName();
    const auto line = "could not open: " + reason;
    record.exitCode = ExitCode::couldNotOpen;
    // Although faults are passed as true, the verdict is still the fixed "could not open" word;
    // the check takes no time since no run started.
    record.verdict = verdictOf(record.exitCode, true);
    record.faults.add(line);
    record.checks.push_back({"examination", CheckOutcome::error, line, 0.0, {}});
    return record;
}
