#pragma once
#include "automation/ComparisonOptions.h"
#include "automation/ReportRecord.h"

/** A finished run compared with its baseline, the comparison kept in the run's own reports. Message thread or
    main(); one caller at a time per run folder. */

/** Compares `report` (the run's report.json in `folder`) with `baseline`, puts the comparison into the record
    and both report files (report.json replaced, report.txt given a "== Comparison ==" section), and with
    --fail-on-regressions sets the record's exit code to 8 when a quantity moved beyond its tolerance (a run
    that ended without its report is left alone). Returns "" or what could not be written. */
juce::String addComparisonToRun(const juce::File& folder, ReportRecord& report, const ReportRecord& baseline,
                                const juce::String& baselinePath, const ComparisonOptions& options);

/** The lines of report.txt's comparison section: the totals, then every quantity that is not the same. */
juce::String comparisonText(const ComparisonRecord& comparison);

/** "2 moved beyond their tolerance, 1 fixed, 130 the same" for a comparison. */
juce::String comparisonCounts(const ComparisonRecord& comparison);
