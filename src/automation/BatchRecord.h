#pragma once
#include "automation/ComparisonRecord.h"
#include "automation/JsonFields.h"

#include <vector>

/** One test of an examined plug-in as a CI tool sees it (one JUnit test case): a sample rate, a block size,
    the re-prepare and 64-bit tests, each extra check, the audio test, the latency, or the run itself when it
    never got to a report. */
struct CheckOutcome
{
    enum Result
    {
        passed,
        failed,  // the plug-in did something wrong: `message` says what
        skipped, // the test did not apply or could not run: `message` says why
        error    // the run ended without results (crash, hang, could not open, ...)
    };

    juce::String name;
    Result result = passed;
    juce::String message;
    double seconds = 0.0;
    juce::String output; // figures worth keeping beside a result (a latency, a warning); may be empty

    static constexpr const char* resultNames[] = {"passed", "failed", "skipped", "error"};

    template <typename Io, typename Self>
    static void describe(Io& io, Self& s)
    {
        io.field("name", s.name);
        io.choice("result", s.result, resultNames);
        io.field("message", s.message);
        io.figure("seconds", s.seconds);
        io.field("output", s.output);
    }
};

/** The summary of one examination in a batch: one plug-in class of one file. Plain data; built from the run's
    report.json (fillRecordFromReport) or read back from a summary.json (recordsFromSummaryJson). */
struct BatchRecord
{
    juce::String file;    // the plug-in file or bundle
    int index = 0;        // the class in that file, from 0
    juce::String name;    // the plug-in's name (the folder name when that had to be made unique)
    juce::String folder;  // the run's folder, relative to the summary's folder ("" when nothing ran)
    int exitCode = 0;     // the run's exit code (the automation codes 0 to 8)
    juce::String verdict; // passed, faults, regressions, could not open, load failed, timed out, no report,
                          // crashed, hung
    juce::StringArray faults;       // one line per fault or failure
    juce::StringArray failedChecks; // the names of the failed checks
    double loadMs = -1.0;           // -1 when unknown
    double analysisSeconds = -1.0;  // start of the run until the analysis was done (open and load included)
    double runSeconds = 0.0;        // wall time of the whole run
    int reportedLatencySamples = -1;
    int measuredLatencySamples = -1; // -1 when not measured
    double cpuAvgPercent = -1.0;
    double cpuMaxPercent = -1.0;
    juce::StringArray reports;     // report.json and report.txt, relative to the summary's folder
    juce::StringArray screenshots; // the PNG files, relative to the summary's folder
    std::vector<CheckOutcome> checks;
    std::optional<ComparisonRecord> comparison; // with --baseline

    JsonExtras unknownFields;        // what a newer program wrote into its summary, kept through a merge
    juce::StringArray missingFields; // the fields its summary lacked, by path

    template <typename Io, typename Self>
    static void describe(Io& io, Self& s)
    {
        io.field("file", s.file);
        io.field("index", s.index);
        io.field("name", s.name);
        io.field("folder", s.folder);
        io.field("exitCode", s.exitCode);
        io.field("verdict", s.verdict);
        io.field("faults", s.faults);
        io.field("failedChecks", s.failedChecks);
        io.figure("loadMs", s.loadMs);
        io.figure("analysisSeconds", s.analysisSeconds);
        io.figure("runSeconds", s.runSeconds);
        io.object("latency",
                  [&s](auto& o)
                  {
                      o.figure("reportedSamples", s.reportedLatencySamples);
                      o.figure("measuredSamples", s.measuredLatencySamples);
                  });
        io.object("cpu",
                  [&s](auto& o)
                  {
                      o.figure("avgPercent", s.cpuAvgPercent);
                      o.figure("maxPercent", s.cpuMaxPercent);
                  });
        io.field("reports", s.reports);
        io.field("screenshots", s.screenshots);
        io.field("checks", s.checks);
        io.optional("comparison", s.comparison);
    }
};
