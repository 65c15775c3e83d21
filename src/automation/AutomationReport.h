#pragma once
#include "analysis/ExtraCheckResult.h"
#include "analysis/LatencyResult.h"
#include "engine/NodePorts.h"
#include "performance/PerfStats.h"
#include "response/ResponseResult.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>
#include <vector>

class PluginProbe;

/** Everything an automation run reports, gathered once at its end from the examination's values. report.txt
    and report.json are both written from this one record (ReportText, ReportJson), so they always agree; a
    new figure is a new field here plus its line in each writer. Plain data that outlives the examination,
    message thread. */
struct AutomationReport
{
    /** The engine's settings and counters when the report was taken. */
    struct EngineFigures
    {
        double sampleRate = 0.0;
        int blockSize = 0;
        juce::int64 blocksProcessed = 0;
        double prepareMs = 0.0;
    };

    /** Seconds from the start of the run to the end of each stretch (JSON only): opening, loading and
       analysis until the page was ready; then the audio test; then the screenshots up to the report. */
    struct Timing
    {
        double readySeconds = 0.0;
        double audioTestEndSeconds = 0.0;
        double reportSeconds = 0.0;
    };

    juce::String target; // the plug-in file or bundle the run was asked to open
    int exitCode = 0;
    juce::String failure; // the failure line of a run that did not get to its report, else empty

    std::shared_ptr<const PluginProbe> probe;                 // the finished analysis; null without one
    std::optional<std::vector<ExtraCheckResult>> extraChecks; // the verdicts of the checks after it
    std::optional<ResponseResult> response;                   // the last response measurement
    bool hasSession = false; // an examination existed (the fields below are meaningful)

    juce::String driverName; // "--driver", empty when not given
    bool driverSelected = false;
    bool driverDeviceOpen = false; // the selected type opened a device (else the audio test ran offline)
    NodePorts ports;
    bool openEditorWanted = false;
    int topLevelWindowsAfterEditor = 0;
    bool editorOpen =
        false; // the plug-in's editor window was open at the end (a message box counts too above)
    EngineFigures engine;
    int reportedLatencySamples = 0;
    LatencyResult latency{false, -1, -1, "not measured"}; // the session's last latency measurement
    PerfStats performance;                                // the figures of the last statistics update
    Timing timing;
    bool screenshotsWanted = true; // false with "--no-screenshots"
    juce::StringArray screenshots; // the file names of the screenshots this run wrote, in order

    /** "driver " + name + ": selected" or ": not found"; empty without "--driver". */
    juce::String driverNote() const
    {
        return driverName.isEmpty()
                   ? juce::String()
                   : "driver " + driverName + ": " + (driverSelected ? "selected" : "not found");
    }
};
