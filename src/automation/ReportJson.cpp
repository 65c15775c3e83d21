#include "automation/ReportJson.h"

#include "analysis/ExtraChecks.h"
#include "analysis/InfoReport.h"
#include "analysis/JsonObject.h"
#include "analysis/PluginProbe.h"
#include "automation/ProbeFaults.h"
#include "channels/FormatCatalogue.h"
#include "channels/SpeakerSlots.h"
#include "response/ResponseExport.h"

#include <cmath>

namespace
{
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

juce::var pluginOf(const PluginProbe& p)
{
    const auto& d = p.description;
    return JsonObject()
        .set("name", d.name)
        .set("descriptiveName", d.descriptiveName)
        .set("manufacturer", d.manufacturerName)
        .set("category", d.category)
        .set("version", d.version)
        .set("format", p.formatName)
        .set("isInstrument", p.isInstrument)
        .set("uniqueId", juce::String::toHexString(d.uniqueId))
        .set("identifier", d.createIdentifierString())
        .set("file", p.pluginFile)
        .set("fileSizeBytes", p.fileSizeBytes)
        .set("loadMs", p.loadMs)
        .set("privateMbIncrease", p.privateMbIncrease)
        .set("workingSetMbIncrease", p.workingSetMbIncrease)
        .set("hasEditor", p.hasEditor)
        .set("acceptsMidi", p.acceptsMidi)
        .set("producesMidi", p.producesMidi)
        .set("isMidiEffect", p.isMidiEffect)
        .set("reportsDoublePrecision", p.reportsDoublePrecision)
        .set("numParameters", p.numParameters)
        .set("numPrograms", p.numPrograms)
        .set("reportedLatencySamples", p.reportedLatency)
        .set("tailSeconds", p.tailSeconds);
}

juce::var busesOf(const PluginProbe& p)
{
    return jsonArrayOf(p.buses,
                       [](const BusInfo& b) -> juce::var
                       {
                           return JsonObject()
                               .set("direction", b.isInput ? "in" : "out")
                               .set("index", b.index)
                               .set("main", b.isMain)
                               .set("name", b.name)
                               .set("enabledByDefault", b.enabled)
                               .set("defaultFormat", b.enabled ? formatNameOf(b.defaultSet) : "(off)")
                               .set("defaultChannels", b.defaultSet.size())
                               .set("maxChannels", b.maxChannels)
                               .set("supportedCounts", b.supportedCounts);
                       });
}

// The first bad sample's place, as the noise test wrote it after the failure phrase; empty for a pass.
juce::var resultsOf(const std::vector<ProbeResult>& results, const char* valueName)
{
    return jsonArrayOf(results,
                       [valueName](const ProbeResult& r) -> juce::var
                       {
                           return JsonObject()
                               .set(valueName, r.value)
                               .set("ok", r.ok)
                               .set("verdict", r.ok ? "passed" : "failed")
                               .set("prepareMs", r.prepareMs)
                               .set("processAvgMicros", r.processAvgMicros)
                               .set("processMaxMicros", r.processMaxMicros)
                               .set("latencySamples", r.latencySamples)
                               .set("detail", r.text);
                       });
}

juce::var layoutsOf(const PluginProbe& p)
{
    return jsonArrayOf(p.layoutResults,
                       [](const LayoutResult& r) -> juce::var
                       {
                           return JsonObject()
                               .set("name", r.name)
                               .set("category", r.category)
                               .set("channels", r.channels.size())
                               .set("inOut", r.inOutOk)
                               .set("inOnly", r.inOnlyOk)
                               .set("outOnly", r.outOnlyOk)
                               .set("labels", jsonStrings(speakerLabelsOf(r.channels)));
                       });
}

juce::var matrixOf(const PluginProbe& p)
{
    juce::StringArray names;
    for (const auto& format : p.matrixFormats)
        names.add(format.name);

    return JsonObject()
        .set("formats", jsonStrings(names))
        .set("accepted",
             jsonArrayOf(p.matrix, [](const std::vector<bool>& row)
                         { return jsonArrayOf(row, [](bool accepted) { return juce::var(accepted); }); }));
}

juce::var analysisOf(const PluginProbe& p)
{
    const auto faults = probeFaults(p);
    return JsonObject()
        .set("info", jsonArrayOf(buildInfoRows(p, true, false),
                                 [](const InfoRow& row) -> juce::var {
                                     return JsonObject()
                                         .set("key", row.key)
                                         .set("value", row.value)
                                         .set("kind", kindName(row.kind));
                                 }))
        .set("buses", busesOf(p))
        .set("sampleRates", resultsOf(p.rateResults, "sampleRate"))
        .set("blockSizes", resultsOf(p.blockSizeResults, "blockSize"))
        .set("reprepare",
             JsonObject().set("ran", p.reprepareRan).set("ok", p.reprepareOk).set("detail", p.reprepareText))
        .set("doublePrecision", JsonObject()
                                    .set("reported", p.reportsDoublePrecision)
                                    .set("tested", p.doubleTested)
                                    .set("ok", p.doubleOk)
                                    .set("detail", p.doubleText))
        .set("layouts", layoutsOf(p))
        .set("matrix", matrixOf(p))
        .set("notes", jsonStrings(p.notes))
        .set("hasFaults", !faults.isEmpty())
        .set("faults", jsonStrings(faults));
}

// The verdicts of the checks after the analysis; a failed one is a fault, a warning is not.
juce::var extraChecksOf(const std::vector<ExtraCheckResult>& results)
{
    return JsonObject()
        .set("faults", countFaults(results))
        .set("results", jsonArrayOf(results,
                                    [](const ExtraCheckResult& r) -> juce::var
                                    {
                                        return JsonObject()
                                            .set("name", r.name)
                                            .set("kind", kindName(infoRowKind(r.kind)))
                                            .set("phrase", r.phrase)
                                            .set("detail", r.detail);
                                    }));
}

juce::var engineOf(const AutomationReport& r)
{
    const auto& p = r.ports;
    return JsonObject()
        .set("sampleRate", r.engine.sampleRate)
        .set("blockSize", r.engine.blockSize)
        .set("blocksProcessed", r.engine.blocksProcessed)
        .set("prepareMs", r.engine.prepareMs)
        .set("ports", JsonObject()
                          .set("source", p.numSources)
                          .set("vstIn", p.numVstIn)
                          .set("vstOut", p.numVstOut)
                          .set("deviceOut", p.numDeviceOut)
                          .set("deviceIn", p.numDeviceIn));
}

juce::var latencyOf(const AutomationReport& r)
{
    const auto& l = r.latency;
    return JsonObject()
        .set("reportedSamples", r.reportedLatencySamples)
        .set("measured", JsonObject()
                             .set("ok", l.ok)
                             .set("samples", l.measuredSamples)
                             .set("peakSamples", l.peakSamples)
                             .set("detail", l.detail));
}
// Three decimals: the statistics are floats, whose every binary digit would otherwise be written.
double rounded(double value)
{
    return std::round(value * 1000.0) / 1000.0;
}

juce::var performanceOf(const PerfStats& s)
{
    return JsonObject()
        .set("cpuAvgPercent", rounded(s.cpuAvgPercent))
        .set("cpuMaxPercent", rounded(s.cpuMaxPercent))
        .set("callbackAvgPercent", rounded(s.callbackAvgPercent))
        .set("callbackMaxPercent", rounded(s.callbackMaxPercent))
        .set("deviceCpuPercent", rounded(s.deviceCpuPercent))
        .set("processAvgMicros", rounded(s.avgMicros))
        .set("processP99Micros", rounded(s.p99Micros))
        .set("processMaxMicros", rounded(s.maxMicros));
}
} // namespace

juce::var buildReportJson(const AutomationReport& report)
{
    JsonObject root;
    root.set("korvaneVersion", JUCE_APPLICATION_VERSION_STRING)
        .set("target", report.target)
        .set("exitCode", report.exitCode)
        .set("screenshotsTaken", report.screenshotsWanted)
        .set("screenshots", jsonStrings(report.screenshots));

    if (report.failure.isNotEmpty())
        root.set("failure", report.failure);

    if (report.probe != nullptr)
        root.set("plugin", pluginOf(*report.probe)).set("analysis", analysisOf(*report.probe));

    if (report.extraChecks.has_value())
        root.set("extraChecks", extraChecksOf(*report.extraChecks));

    if (report.response.has_value())
        root.set("response", ResponseExport::reportJson(*report.response));

    if (report.hasSession && report.failure.isEmpty())
    {
        if (report.driverName.isNotEmpty())
            root.set("driver", JsonObject()
                                   .set("requested", report.driverName)
                                   .set("selected", report.driverSelected)
                                   .set("deviceOpen", report.driverDeviceOpen));
        if (report.openEditorWanted)
            root.set("topLevelWindowsAfterOpenVst", report.topLevelWindowsAfterEditor)
                .set("editorOpen", report.editorOpen);
        root.set("engine", engineOf(report))
            .set("latency", latencyOf(report))
            .set("performance", performanceOf(report.performance));
        root.set("timing", JsonObject()
                               .set("readySeconds", report.timing.readySeconds)
                               .set("audioTestEndSeconds", report.timing.audioTestEndSeconds)
                               .set("reportSeconds", report.timing.reportSeconds));
    }

    return root;
}

juce::String reportJsonText(const AutomationReport& report)
{
    return juce::JSON::toString(buildReportJson(report), false, 6) + "\n";
}
