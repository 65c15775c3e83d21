/*
 * Turns what an automation run gathered into a ReportRecord, renders that record as report.json
 * text, and reads such a file back. reportRecordOf copies the plug-in and analysis sections from
 * the probe, the extra checks and the response when they exist, and the session sections (driver,
 * editor, engine, latency, performance, timing) when a session ran and no failure line was set.
 * The response is not copied member by member: its own JSON export is read back through
 * ResponseRecord::describe, so the record holds exactly the fields that export wrote.
 */
#include "automation/ReportJson.h"

#include "analysis/ExtraChecks.h"
#include "analysis/InfoReport.h"
#include "analysis/PluginProbe.h"
#include "automation/ProbeFaults.h"
#include "channels/FormatCatalogue.h"
#include "channels/SpeakerSlots.h"
#include "response/ResponseExport.h"

#include <cmath>

namespace
{
// Gives the word stored in report.json's "kind" fields; a kind with no case here, the plain one
// included, becomes "plain", so a new InfoRow kind reads as plain until it gets its own case.
const char* kindName(int kind)
{
    switch (kind)
    {
    case InfoRow::heading:
        return "heading";
    case InfoRow::warning:
        return "warning";
    case InfoRow::passed:
        return "passed";
    case InfoRow::failed:
        return "failed";
    default:
        return "plain";
    }
}

// Copies the probed description and the load figures; the unique id is stored as hexadecimal text
// (255 becomes "ff"), so later matching compares strings, not numbers.
ReportPlugin pluginOf(const PluginProbe& p)
{
    const auto& d = p.description;
    ReportPlugin r;
    r.name = d.name;
    r.descriptiveName = d.descriptiveName;
    r.manufacturer = d.manufacturerName;
    r.category = d.category;
    r.version = d.version;
    r.format = p.formatName;
    r.isInstrument = p.isInstrument;
    r.uniqueId = juce::String::toHexString(d.uniqueId);
    r.identifier = d.createIdentifierString();
    r.file = p.pluginFile;
    r.fileSizeBytes = p.fileSizeBytes;
    r.loadMs = p.loadMs;
    r.privateMbIncrease = p.privateMbIncrease;
    r.workingSetMbIncrease = p.workingSetMbIncrease;
    r.hasEditor = p.hasEditor;
    r.acceptsMidi = p.acceptsMidi;
    r.producesMidi = p.producesMidi;
    r.isMidiEffect = p.isMidiEffect;
    r.reportsDoublePrecision = p.reportsDoublePrecision;
    r.numParameters = p.numParameters;
    r.numPrograms = p.numPrograms;
    r.reportedLatencySamples = p.reportedLatency;
    r.tailSeconds = p.tailSeconds;
    return r;
}

// One ReportBus per probed bus, in probe order; a bus disabled by default gets "(off)" as its
// format, yet its channel count is still the size of its default set.
std::vector<ReportBus> busesOf(const PluginProbe& p)
{
    std::vector<ReportBus> buses;
    for (const auto& b : p.buses)
        buses.push_back({b.isInput ? "in" : "out", b.index, b.isMain, b.name, b.enabled,
                         b.enabled ? formatNameOf(b.defaultSet) : "(off)", b.defaultSet.size(), b.maxChannels,
                         b.supportedCounts});
    return buses;
}

// The first bad sample's place, as the noise test wrote it after the failure phrase; empty for a pass.
std::vector<ReportNoiseTest> resultsOf(const std::vector<ProbeResult>& results, bool blockSizes)
{
    std::vector<ReportNoiseTest> tests;
    for (const auto& r : results)
    {
        ReportNoiseTest test;
        // A test carries just the one setting it varied; the other optional stays unset, which is
        // how a reader tells a sample-rate test from a block-size test.
        if (blockSizes)
            test.blockSize = r.value;
        else
            test.sampleRate = r.value;
        test.ok = r.ok;
        // The verdict word is derived from ok, so the two fields cannot disagree.
        test.verdict = r.ok ? "passed" : "failed";
        test.prepareMs = r.prepareMs;
        test.processAvgMicros = r.processAvgMicros;
        test.processMaxMicros = r.processMaxMicros;
        test.latencySamples = r.latencySamples;
        test.detail = r.text;
        tests.push_back(test);
    }
    return tests;
}

ReportAnalysis analysisOf(const PluginProbe& p)
{
    ReportAnalysis a;
    // Built with the same arguments as report.txt's Info section, so these rows match that text,
    // apart from the extra check rows the text appends.
    for (const auto& row : buildInfoRows(p, true, false))
        a.info.push_back({row.key, row.value, kindName(row.kind)});
    a.buses = busesOf(p);
    a.sampleRates = resultsOf(p.rateResults, false);
    a.blockSizes = resultsOf(p.blockSizeResults, true);
    a.reprepareRan = p.reprepareRan;
    a.reprepareOk = p.reprepareOk;
    a.reprepareDetail = p.reprepareText;
    a.doubleReported = p.reportsDoublePrecision;
    a.doubleTested = p.doubleTested;
    a.doubleOk = p.doubleOk;
    a.doubleDetail = p.doubleText;
    for (const auto& r : p.layoutResults)
        a.layouts.push_back({r.name, r.category, r.channels.size(), r.inOutOk, r.inOnlyOk, r.outOnlyOk,
                             speakerLabelsOf(r.channels)});
    for (const auto& format : p.matrixFormats)
        a.matrixFormats.add(format.name);
    a.matrixAccepted = p.matrix;
    a.notes = p.notes;
    // hasFaults is derived from the list just filled, so the flag and the list always agree.
    a.faults = probeFaults(p);
    a.hasFaults = !a.faults.isEmpty();
    return a;
}

// The verdicts of the checks after the analysis; a failed one is a fault, a warning is not.
ReportExtraChecks extraChecksOf(const ExtraChecks& checks)
{
    ReportExtraChecks section;
    section.faults = checks.faultCount();
    // Each result's kind goes through infoRowKind and then kindName, so it uses the same words as
    // the info rows.
    for (const auto& r : checks.results)
        section.results.push_back({r.name, kindName(infoRowKind(r.kind)), r.phrase, r.detail});
    return section;
}

ReportEngine engineOf(const AutomationReport& r)
{
    const auto& p = r.ports;
    // Positional initialisation in ReportEngine's member order: rate, block, blocks processed,
    // prepare time, then the five port counts; reordering those members would shift these values
    // into the wrong fields.
    return {r.engine.sampleRate, r.engine.blockSize, r.engine.blocksProcessed,
            r.engine.prepareMs,  p.numSources,       p.numVstIn,
            p.numVstOut,         p.numDeviceOut,     p.numDeviceIn};
}

// Three decimals: the statistics are floats, whose every binary digit would otherwise be written.
double rounded(double value)
{
    // For example 12.34567 becomes round(12345.67) / 1000 = 12.346; std::round sends halves away
    // from zero, so -0.0005 becomes -0.001.
    return std::round(value * 1000.0) / 1000.0;
}

ReportPerformance performanceOf(const PerfStats& s)
{
    // Rounded and placed in ReportPerformance's order, the timing figures landing in its process*
    // members.
    return {rounded(s.cpuAvgPercent),      rounded(s.cpuMaxPercent),    rounded(s.callbackAvgPercent),
            rounded(s.callbackMaxPercent), rounded(s.deviceCpuPercent), rounded(s.avgMicros),
            rounded(s.p99Micros),          rounded(s.maxMicros)};
}

// Renders the result with ResponseExport and reads that JSON back through
// ResponseRecord::describe, so the export and the record share one field list; the reader puts
// unknown keys into `unused` and absent ones into `missing`.
ResponseRecord responseOf(const ResponseResult& result)
{
    ResponseRecord record;
    JsonExtras unused;
    juce::StringArray missing;
    const auto json = ResponseExport::reportJson(result);
    {
        JsonFieldReader reader(json, {}, unused, missing);
        ResponseRecord::describe(reader, record);
    }
    // jassert acts in debug builds only, so a release build passes silently over fields the export
    // and ResponseRecord do not share.
    jassert(missing.isEmpty() && unused.byPath.empty());
    return record;
}
} // namespace

ReportRecord reportRecordOf(const AutomationReport& report)
{
    ReportRecord record;
    record.korvaneVersion = JUCE_APPLICATION_VERSION_STRING;
    record.target = report.target;
    record.exitCode = report.exitCode;
    // Records whether screenshots were wanted; the list below holds the files actually taken.
    record.screenshotsTaken = report.screenshotsWanted;
    record.screenshots = report.screenshots;

    // Left unset on success, so a reader can test the optional instead of comparing text.
    if (report.failure.isNotEmpty())
        record.failure = report.failure;

    if (report.probe != nullptr)
    {
        record.plugin = pluginOf(*report.probe);
        record.analysis = analysisOf(*report.probe);
    }

    if (report.extraChecks != nullptr)
        record.extraChecks = extraChecksOf(*report.extraChecks);

    if (report.response != nullptr)
        record.response = responseOf(*report.response);

    // A failed run keeps its plugin, analysis, checks and response sections but gets no driver,
    // engine, latency, performance or timing, even when a session had started.
    if (report.hasSession && report.failure.isEmpty())
    {
        if (report.driverName.isNotEmpty())
            record.driver = ReportDriver{report.driverName, report.driverSelected, report.driverDeviceOpen};
        // The editor fields stay unset, rather than false and zero, when the run never asked for
        // the editor.
        if (report.openEditorWanted)
        {
            record.topLevelWindowsAfterOpenVst = report.topLevelWindowsAfterEditor;
            record.editorOpen = report.editorOpen;
        }
        record.engine = engineOf(report);
        const auto& l = report.latency;
        record.latency =
            ReportLatency{report.reportedLatencySamples, l.ok, l.measuredSamples, l.peakSamples, l.detail};
        record.performance = performanceOf(report.performance);
        record.timing = ReportTiming{report.timing.readySeconds, report.timing.audioTestEndSeconds,
                                     report.timing.reportSeconds};
    }

    return record;
}

juce::String reportJsonText(const ReportRecord& record)
{
    // Indented (not all on one line), numbers written with at most six decimal places, and a final
    // line end added.
    return juce::JSON::toString(recordToJson(record), false, 6) + "\n";
}

juce::String reportJsonText(const AutomationReport& report)
{
    return reportJsonText(reportRecordOf(report));
}

bool readReportJson(const juce::File& file, ReportRecord& record, juce::String& problem)
{
    // A folder is replaced by the report.json inside it; any other path is read as given.
    const auto json = file.isDirectory() ? file.getChildFile("report.json") : file;
    if (!json.existsAsFile())
    {
        problem = "no report.json at " + json.getFullPathName();
        return false;
    }
    // Text that does not parse and JSON that recordFromJson rejects both end here with the same
    // message.
    if (!recordFromJson(juce::JSON::parse(json), record))
    {
        problem = "not a report: " + json.getFullPathName();
        return false;
    }
    return true;
}
