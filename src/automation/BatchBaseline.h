#pragma once
#include "automation/BatchRecord.h"
#include "automation/ComparisonOptions.h"
#include "automation/ReportRecord.h"

/** The runs of an earlier batch, each to be compared with the run of the same plug-in in this one. */
struct BatchBaseline
{
    struct Run
    {
        juce::String key;    // matchKey of its report
        juce::String name;   // as the earlier summary names it
        juce::File report;   // its report.json
        ReportRecord record; // empty when the run left none
    };

    juce::File summary;
    std::vector<Run> runs;

    /** The earlier run of the plug-in with this key, or nullptr. */
    const Run* find(const juce::String& key) const;
};

/** What matches a run to its baseline: the plug-in's identity (format, maker, name, unique id) when the
   report has one, else the file's name and the class index. */
juce::String matchKey(const ReportRecord& report, const juce::String& file, int index);

/** Reads the batch at `path` (its folder or its summary.json) with the report.json of each of its runs;
    returns "" or why it cannot be used. */
juce::String loadBatchBaseline(const juce::File& path, BatchBaseline& baseline);

/** Compares the run in `folder` (whose report and record are given) with its baseline, when there is one,
    into both reports and the record: the comparison, one check per compared quantity, the verdict
    "regressions" for a run that otherwise passed, and with --fail-on-regressions its exit code. A run without
    a baseline is listed as new. */
void compareRunWithBaseline(BatchRecord& record, ReportRecord& report, const juce::File& folder,
                            const BatchBaseline& baseline, const ComparisonOptions& options);

/** The names of the baseline's runs that none of `records` was compared with. */
juce::StringArray runsOnlyInBaseline(const BatchBaseline& baseline, const std::vector<BatchRecord>& records);
