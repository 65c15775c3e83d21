#include "automation/RunSummary.h"

#include "analysis/PlainNumber.h"
#include "platform/ExitCodes.h"

namespace
{
double numberOr(const juce::var& value, double fallback)
{
    return value.isDouble() || value.isInt() || value.isInt64() ? (double)value : fallback;
}

CheckOutcome outcome(const juce::String& name, bool ok, const juce::String& failure)
{
    return {name, ok ? CheckOutcome::passed : CheckOutcome::failed, ok ? juce::String() : failure, 0.0, {}};
}

void addNoiseTests(BatchRecord& record, const juce::var& results, const char* valueName, const char* label)
{
    if (const auto* array = results.getArray())
        for (const auto& r : *array)
            record.checks.push_back(
                outcome(juce::String(label) + " " + plainNumber(numberOr(r[valueName], 0.0)), r["ok"],
                        r["detail"].toString()));
}

void addSampleFormatTests(BatchRecord& record, const juce::var& analysis)
{
    const auto& reprepare = analysis["reprepare"];
    if ((bool)reprepare["ran"])
        record.checks.push_back(outcome("re-prepare", reprepare["ok"], reprepare["detail"].toString()));
    else
        record.checks.push_back({"re-prepare", CheckOutcome::skipped, "did not run", 0.0, {}});

    // Only a plug-in that claims 64-bit processing can fail at it.
    const auto& wide = analysis["doublePrecision"];
    if ((bool)wide["reported"] && (bool)wide["tested"])
        record.checks.push_back(outcome("64-bit processing", wide["ok"], wide["detail"].toString()));
    else
        record.checks.push_back(
            {"64-bit processing", CheckOutcome::skipped, wide["detail"].toString(), 0.0, {}});
}

void addExtraChecks(BatchRecord& record, const juce::var& extraChecks)
{
    const auto* results = extraChecks["results"].getArray();
    if (results == nullptr)
        return;

    for (const auto& r : *results)
    {
        const auto kind = r["kind"].toString();
        const auto text = r["phrase"].toString() + r["detail"].toString();
        CheckOutcome check{r["name"].toString(), CheckOutcome::passed, {}, 0.0, {}};
        if (kind == "failed")
        {
            check.result = CheckOutcome::failed;
            check.message = text;
            record.faults.add(check.name + ": " + text);
        }
        else if (kind == "plain")
        {
            check.result = CheckOutcome::skipped;
            check.message = text;
        }
        else if (kind == "warning")
            check.output = "warning: " + text;
        record.checks.push_back(check);
    }
}

void addAudioTestAndLatency(BatchRecord& record, const juce::var& report)
{
    const auto& timing = report["timing"];
    const auto& performance = report["performance"];
    const auto blocks = numberOr(report["engine"]["blocksProcessed"], 0.0);

    CheckOutcome audio{"audio test", CheckOutcome::passed, {}, 0.0, {}};
    audio.seconds =
        juce::jmax(0.0, numberOr(timing["audioTestEndSeconds"], 0.0) - numberOr(timing["readySeconds"], 0.0));
    if (blocks > 0.0)
        audio.output = plainNumber(blocks) + " blocks, CPU " + plainNumber(record.cpuAvgPercent) +
                       " % average, " + plainNumber(record.cpuMaxPercent) + " % at most, processBlock p99 " +
                       plainNumber(numberOr(performance["processP99Micros"], 0.0)) + " us";
    else
        audio = {"audio test", CheckOutcome::skipped, "no audio block was played", audio.seconds, {}};
    record.checks.push_back(audio);

    // A measured latency that differs from the reported one is stated, not judged: an echo's delay is its
    // sound, not an unreported latency.
    const auto& measured = report["latency"]["measured"];
    if ((bool)measured["ok"])
        record.checks.push_back({"latency",
                                 CheckOutcome::passed,
                                 {},
                                 0.0,
                                 "measured " + juce::String(record.measuredLatencySamples) +
                                     " samples, reported " + juce::String(record.reportedLatencySamples)});
    else
        record.checks.push_back({"latency", CheckOutcome::skipped, measured["detail"].toString(), 0.0, {}});
}

void readFigures(BatchRecord& record, const juce::var& report)
{
    record.loadMs = numberOr(report["plugin"]["loadMs"], -1.0);
    record.analysisSeconds = numberOr(report["timing"]["readySeconds"], -1.0);
    record.reportedLatencySamples = (int)numberOr(report["latency"]["reportedSamples"], -1.0);
    if ((bool)report["latency"]["measured"]["ok"])
        record.measuredLatencySamples = (int)numberOr(report["latency"]["measured"]["samples"], -1.0);
    record.cpuAvgPercent = numberOr(report["performance"]["cpuAvgPercent"], -1.0);
    record.cpuMaxPercent = numberOr(report["performance"]["cpuMaxPercent"], -1.0);
}

// The line that says why a run ended without its report.
juce::String endingOf(int exitCode, const juce::var& report)
{
    if ((bool)report["crashed"] || (bool)report["hung"])
        return ((bool)report["hung"] ? "hung during: " : "crashed during: ") + report["step"].toString();
    if (exitCode == ExitCode::crashed)
        return "crashed";
    if (exitCode == ExitCode::hung)
        return "hung";
    return report["failure"].toString().isNotEmpty() ? report["failure"].toString()
                                                     : verdictOf(exitCode, false);
}
} // namespace

juce::String verdictOf(int exitCode, bool hasFaults)
{
    switch (exitCode)
    {
    case ExitCode::reportWritten:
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
    default:
        return "ended with " + juce::String(exitCode);
    }
}

void fillRecordFromReport(BatchRecord& record, int exitCode, const juce::var& report)
{
    record.exitCode = exitCode;
    readFigures(record, report);

    const auto& analysis = report["analysis"];
    if (const auto* faults = analysis["faults"].getArray())
        for (const auto& fault : *faults)
            record.faults.add(fault.toString());

    if (analysis.isObject())
    {
        addNoiseTests(record, analysis["sampleRates"], "sampleRate", "sample rate");
        addNoiseTests(record, analysis["blockSizes"], "blockSize", "block size");
        addSampleFormatTests(record, analysis);
    }
    addExtraChecks(record, report["extraChecks"]);

    const bool ended = exitCode != ExitCode::reportWritten && exitCode != ExitCode::faultsFound;
    if (ended)
    {
        const auto line = endingOf(exitCode, report);
        record.faults.insert(0, line);
        record.checks.push_back({"examination", CheckOutcome::error, line, record.runSeconds, {}});
    }
    else if (report["engine"].isObject())
        addAudioTestAndLatency(record, report);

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
    record.verdict = verdictOf(record.exitCode, true);
    record.faults.add(line);
    record.checks.push_back({"examination", CheckOutcome::error, line, 0.0, {}});
    return record;
}

void markCouldNotStart(BatchRecord& record, const juce::String& reason)
{
    record.exitCode = ExitCode::couldNotOpen;
    record.verdict = couldNotStartVerdict;
    record.faults.add(reason);
    record.checks.push_back({"examination", CheckOutcome::error, reason, record.runSeconds, {}});
}
