#pragma once
#include "automation/ComparisonRecord.h"
#include "automation/ReportRecord.h"

/** This run's report against an earlier one of the same plug-in: every verdict and extra check, the reported
    and measured latency, the response curves per output (magnitude and phase at every point inside both
    sweeps, THD per level, the static curve, attack and release) and the plug-in's CPU in the audio test
    (only when both runs played on the same driver at the same block size). Each quantity is named, with
    the points where it moved beyond its tolerance. Any thread. */
ComparisonRecord compareReports(const ReportRecord& current, const ReportRecord& baseline,
                                const Tolerances& tolerances, const juce::String& baselinePath);

/** The identity that matches a run to its baseline in another batch: format, maker, name and unique id
    (not the file's place, which differs between machines). Empty when the report has no plug-in. */
juce::String pluginIdentity(const ReportRecord& report);
