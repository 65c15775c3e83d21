/*
 * Declares report.json's sections as plain structs, each with a static describe template that
 * names its JSON keys once. Io is the object walking the fields (JsonFieldReader when reading, as
 * reportRecordOf's responseOf shows) and Self is a template parameter, so one describe serves a
 * const struct when writing and a mutable one when reading. field handles plain members, optional
 * handles std::optional members, and object groups some flat members under a nested key without a
 * struct of their own. ReportRecord gathers every section, the ones a run may not reach held in
 * std::optional.
 */
#pragma once
#include "automation/ComparisonRecord.h"
#include "automation/JsonFields.h"
#include "automation/ResponseRecord.h"

/** report.json as one record: the automation run writes it, the supervisor completes it after a crash or
    hang, a batch reads it into its summary, a comparison reads two of them. The README's field table
    describes these fields; add new ones, never rename. Plain data. */
struct ReportPlugin
{
    // Text copied from the plug-in's description; format is the plug-in format's name as the probe
    // gave it.
    juce::String name, descriptiveName, manufacturer, category, version, format;
    bool isInstrument = false;
    // uniqueId is hexadecimal text made by reportRecordOf, not a number; identifier is the
    // description's identifier string; file is the plug-in file the probe loaded.
    juce::String uniqueId, identifier, file;
    // A 64-bit count, so files larger than 2 GiB still fit.
    juce::int64 fileSizeBytes = 0;
    double loadMs = 0.0, privateMbIncrease = 0.0, workingSetMbIncrease = 0.0;
    bool hasEditor = false, acceptsMidi = false, producesMidi = false, isMidiEffect = false,
         reportsDoublePrecision = false;
    // reportedLatencySamples here is the probe's figure; ReportLatency holds the session's
    // reported and measured latency separately.
    int numParameters = 0, numPrograms = 0, reportedLatencySamples = 0;
    double tailSeconds = 0.0;

    template <typename Io, typename Self>
    static void describe(Io& io, Self& s)
    {
        // The string in each call is the JSON key, written and read exactly as spelled.
        io.field("name", s.name);
        io.field("descriptiveName", s.descriptiveName);
        io.field("manufacturer", s.manufacturer);
        io.field("category", s.category);
        io.field("version", s.version);
        io.field("format", s.format);
        io.field("isInstrument", s.isInstrument);
        io.field("uniqueId", s.uniqueId);
        io.field("identifier", s.identifier);
        io.field("file", s.file);
        io.field("fileSizeBytes", s.fileSizeBytes);
        io.field("loadMs", s.loadMs);
        io.field("privateMbIncrease", s.privateMbIncrease);
        io.field("workingSetMbIncrease", s.workingSetMbIncrease);
        io.field("hasEditor", s.hasEditor);
        io.field("acceptsMidi", s.acceptsMidi);
        io.field("producesMidi", s.producesMidi);
        io.field("isMidiEffect", s.isMidiEffect);
        io.field("reportsDoublePrecision", s.reportsDoublePrecision);
        io.field("numParameters", s.numParameters);
        io.field("numPrograms", s.numPrograms);
        io.field("reportedLatencySamples", s.reportedLatencySamples);
        io.field("tailSeconds", s.tailSeconds);
    }
};

// One row of the Info section as report.txt prints it, key and value verbatim.
struct ReportInfoRow
{
    juce::String key, value, kind; // kind: heading, plain, warning, passed, failed

    template <typename Io, typename Self>
    static void describe(Io& io, Self& s)
    {
        io.field("key", s.key);
        io.field("value", s.value);
        io.field("kind", s.kind);
    }
};

// Filled by busesOf: defaultFormat is "(off)" for a bus disabled by default, and supportedCounts
// is the probe's text, not a parsed list.
struct ReportBus
{
    juce::String direction; // "in" or "out"
    int index = 0;
    bool main = false;
    juce::String name;
    bool enabledByDefault = false;
    juce::String defaultFormat;
    int defaultChannels = 0, maxChannels = 0;
    juce::String supportedCounts;

    template <typename Io, typename Self>
    static void describe(Io& io, Self& s)
    {
        io.field("direction", s.direction);
        io.field("index", s.index);
        io.field("main", s.main);
        io.field("name", s.name);
        io.field("enabledByDefault", s.enabledByDefault);
        io.field("defaultFormat", s.defaultFormat);
        io.field("defaultChannels", s.defaultChannels);
        io.field("maxChannels", s.maxChannels);
        io.field("supportedCounts", s.supportedCounts);
    }
};

/** One noise test: at a sample rate or at a block size (the one setting it has). */
struct ReportNoiseTest
{
    // resultsOf sets exactly one of these two; both are doubles because ProbeResult::value carries
    // either setting.
    std::optional<double> sampleRate;
    std::optional<double> blockSize;
    bool ok = false;
    juce::String verdict; // passed, failed
    double prepareMs = 0.0, processAvgMicros = 0.0, processMaxMicros = 0.0;
    // The latency the plug-in gave during this test, separate from the session's measured latency.
    int latencySamples = 0;
    juce::String detail;

    template <typename Io, typename Self>
    static void describe(Io& io, Self& s)
    {
        io.optional("sampleRate", s.sampleRate);
        io.optional("blockSize", s.blockSize);
        io.field("ok", s.ok);
        io.field("verdict", s.verdict);
        io.field("prepareMs", s.prepareMs);
        io.field("processAvgMicros", s.processAvgMicros);
        io.field("processMaxMicros", s.processMaxMicros);
        io.field("latencySamples", s.latencySamples);
        io.field("detail", s.detail);
    }
};

// One tested speaker layout; inOut, inOnly and outOnly are the three answers report.txt prints as
// IN=OUT, IN and OUT.
struct ReportLayout
{
    juce::String name, category;
    int channels = 0;
    bool inOut = false, inOnly = false, outOnly = false;
    // Stored for every layout, while report.txt prints labels only when at least one of the three
    // answers was yes.
    juce::StringArray labels;

    template <typename Io, typename Self>
    static void describe(Io& io, Self& s)
    {
        io.field("name", s.name);
        io.field("category", s.category);
        io.field("channels", s.channels);
        io.field("inOut", s.inOut);
        io.field("inOnly", s.inOnly);
        io.field("outOnly", s.outOnly);
        io.field("labels", s.labels);
    }
};

struct ReportAnalysis
{
    std::vector<ReportInfoRow> info;
    std::vector<ReportBus> buses;
    // sampleRates holds tests with sampleRate set, blockSizes tests with blockSize set.
    std::vector<ReportNoiseTest> sampleRates, blockSizes;
    bool reprepareRan = false, reprepareOk = false;
    juce::String reprepareDetail;
    bool doubleReported = false, doubleTested = false, doubleOk = false;
    juce::String doubleDetail;
    std::vector<ReportLayout> layouts;
    juce::StringArray matrixFormats;
    std::vector<std::vector<bool>> matrixAccepted; // [in][out]
    juce::StringArray notes;
    // Mirrors !faults.isEmpty() as filled by analysisOf; a writer setting one must set the other.
    bool hasFaults = false;
    juce::StringArray faults;

    template <typename Io, typename Self>
    static void describe(Io& io, Self& s)
    {
        io.field("info", s.info);
        io.field("buses", s.buses);
        io.field("sampleRates", s.sampleRates);
        io.field("blockSizes", s.blockSizes);
        // reprepare, doublePrecision and matrix are nested objects in the file while their members
        // are flat here, so their keys (ran, ok, detail and so on) sit one level down.
        io.object("reprepare",
                  [&s](auto& o)
                  {
                      o.field("ran", s.reprepareRan);
                      o.field("ok", s.reprepareOk);
                      o.field("detail", s.reprepareDetail);
                  });
        io.object("doublePrecision",
                  [&s](auto& o)
                  {
                      o.field("reported", s.doubleReported);
                      o.field("tested", s.doubleTested);
                      o.field("ok", s.doubleOk);
                      o.field("detail", s.doubleDetail);
                  });
        io.field("layouts", s.layouts);
        io.object("matrix",
                  [&s](auto& o)
                  {
                      o.field("formats", s.matrixFormats);
                      o.field("accepted", s.matrixAccepted);
                  });
        io.field("notes", s.notes);
        io.field("hasFaults", s.hasFaults);
        io.field("faults", s.faults);
    }
};

/** One check after the analysis; kind: passed, failed, warning, or plain when it could not run. */
struct ReportExtraCheck
{
    juce::String name, kind, phrase, detail;

    template <typename Io, typename Self>
    static void describe(Io& io, Self& s)
    {
        io.field("name", s.name);
        io.field("kind", s.kind);
        io.field("phrase", s.phrase);
        io.field("detail", s.detail);
    }
};

struct ReportExtraChecks
{
    // The failed-check count; results also lists passes, warnings and checks that could not run,
    // so it can hold more entries than this number.
    int faults = 0;
    std::vector<ReportExtraCheck> results;

    template <typename Io, typename Self>
    static void describe(Io& io, Self& s)
    {
        io.field("faults", s.faults);
        io.field("results", s.results);
    }
};

// Present only when a session ran without a failure line and a driver name was given; requested is
// that name, selected and deviceOpen record how far setting it up got.
struct ReportDriver
{
    juce::String requested;
    bool selected = false, deviceOpen = false;

    template <typename Io, typename Self>
    static void describe(Io& io, Self& s)
    {
        io.field("requested", s.requested);
        io.field("selected", s.selected);
        io.field("deviceOpen", s.deviceOpen);
    }
};

// Filled positionally by engineOf, so member order here matters.
struct ReportEngine
{
    double sampleRate = 0.0;
    int blockSize = 0;
    juce::int64 blocksProcessed = 0;
    double prepareMs = 0.0;
    // Written inside a nested "ports" object rather than at this level.
    int source = 0, vstIn = 0, vstOut = 0, deviceOut = 0, deviceIn = 0; // the ports

    template <typename Io, typename Self>
    static void describe(Io& io, Self& s)
    {
        io.field("sampleRate", s.sampleRate);
        io.field("blockSize", s.blockSize);
        io.field("blocksProcessed", s.blocksProcessed);
        io.field("prepareMs", s.prepareMs);
        io.object("ports",
                  [&s](auto& o)
                  {
                      o.field("source", s.source);
                      o.field("vstIn", s.vstIn);
                      o.field("vstOut", s.vstOut);
                      o.field("deviceOut", s.deviceOut);
                      o.field("deviceIn", s.deviceIn);
                  });
    }
};

// reportedSamples sits at the top of the object while the measured figures are nested under
// "measured".
struct ReportLatency
{
    int reportedSamples = 0;
    bool measuredOk = false;
    // Start at -1 so an unmeasured latency is not read as zero samples; detail is the text
    // report.txt prints when the measurement did not succeed.
    int measuredSamples = -1, peakSamples = -1;
    juce::String detail;

    template <typename Io, typename Self>
    static void describe(Io& io, Self& s)
    {
        io.field("reportedSamples", s.reportedSamples);
        io.object("measured",
                  [&s](auto& o)
                  {
                      o.field("ok", s.measuredOk);
                      o.field("samples", s.measuredSamples);
                      o.field("peakSamples", s.peakSamples);
                      o.field("detail", s.detail);
                  });
    }
};

// Each figure rounded to three decimals by performanceOf; the three process* members come from the
// average, 99th-percentile and maximum timings.
struct ReportPerformance
{
    double cpuAvgPercent = 0.0, cpuMaxPercent = 0.0, callbackAvgPercent = 0.0, callbackMaxPercent = 0.0,
           deviceCpuPercent = 0.0, processAvgMicros = 0.0, processP99Micros = 0.0, processMaxMicros = 0.0;

    template <typename Io, typename Self>
    static void describe(Io& io, Self& s)
    {
        io.field("cpuAvgPercent", s.cpuAvgPercent);
        io.field("cpuMaxPercent", s.cpuMaxPercent);
        io.field("callbackAvgPercent", s.callbackAvgPercent);
        io.field("callbackMaxPercent", s.callbackMaxPercent);
        io.field("deviceCpuPercent", s.deviceCpuPercent);
        io.field("processAvgMicros", s.processAvgMicros);
        io.field("processP99Micros", s.processP99Micros);
        io.field("processMaxMicros", s.processMaxMicros);
    }
};

struct ReportTiming
{
    // Three times in seconds, filled from the run's timing only when its session sections are.
    double readySeconds = 0.0, audioTestEndSeconds = 0.0, reportSeconds = 0.0;

    template <typename Io, typename Self>
    static void describe(Io& io, Self& s)
    {
        io.field("readySeconds", s.readySeconds);
        io.field("audioTestEndSeconds", s.audioTestEndSeconds);
        io.field("reportSeconds", s.reportSeconds);
    }
};

/** The whole of report.json. A section is absent when the run did not get that far. */
struct ReportRecord
{
    juce::String korvaneVersion;
    juce::String target; // the plug-in file or bundle the run was asked to open
    int exitCode = 0;    // always the process's exit code, a crash or hang included
    // Defaults to true; reportRecordOf sets it from whether screenshots were wanted.
    bool screenshotsTaken = true;
    juce::StringArray screenshots;
    std::optional<juce::String> failure; // a failed run's line in report.txt
    // plugin and analysis are set together when the run had a probe.
    std::optional<ReportPlugin> plugin;
    std::optional<ReportAnalysis> analysis;
    std::optional<ReportExtraChecks> extraChecks;
    std::optional<ResponseRecord> response;
    std::optional<ReportDriver> driver;
    // Set only when the editor was wanted; unset is not the same as zero windows or a closed
    // editor.
    std::optional<int> topLevelWindowsAfterOpenVst;
    std::optional<bool> editorOpen;
    std::optional<ReportEngine> engine;
    std::optional<ReportLatency> latency;
    std::optional<ReportPerformance> performance;
    std::optional<ReportTiming> timing;
    // Set by the supervisor when the run crashed or hung; `step` is what was running.
    std::optional<bool> crashed, hung;
    std::optional<juce::String> step;
    std::optional<ComparisonRecord> comparison; // with --baseline

    JsonExtras unknownFields;        // what a newer program wrote, kept when the record is written again
    juce::StringArray missingFields; // the fields the text read lacked, by path

    // unknownFields and missingFields are not named here, so they are never keys of their own.
    template <typename Io, typename Self>
    static void describe(Io& io, Self& s)
    {
        io.field("korvaneVersion", s.korvaneVersion);
        io.field("target", s.target);
        io.field("exitCode", s.exitCode);
        io.field("screenshotsTaken", s.screenshotsTaken);
        io.field("screenshots", s.screenshots);
        io.optional("failure", s.failure);
        io.optional("plugin", s.plugin);
        io.optional("analysis", s.analysis);
        io.optional("extraChecks", s.extraChecks);
        io.optional("response", s.response);
        io.optional("driver", s.driver);
        io.optional("topLevelWindowsAfterOpenVst", s.topLevelWindowsAfterOpenVst);
        io.optional("editorOpen", s.editorOpen);
        io.optional("engine", s.engine);
        io.optional("latency", s.latency);
        io.optional("performance", s.performance);
        io.optional("timing", s.timing);
        io.optional("crashed", s.crashed);
        io.optional("hung", s.hung);
        io.optional("step", s.step);
        io.optional("comparison", s.comparison);
    }
};
