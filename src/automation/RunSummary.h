#pragma once
#include "automation/BatchRecord.h"
#include "automation/ReportRecord.h"

/** Turns what one automation run of a batch left behind into its summary record. */

/** Fills `record` (whose file, index, name, folder and runSeconds are already set) from the run's exit code
    and its report.json (an empty record when there is none): the verdict, the faults, the figures and one
   check per test. A crash or hang, and a run that ended before its report, become one "examination" check in
   error. */
void fillRecordFromReport(BatchRecord& record, int exitCode, const ReportRecord& report);

/** The verdict word of a run's exit code, given whether it found faults. */
juce::String verdictOf(int exitCode, bool hasFaults);

/** The record of a file that holds no plug-in Korvane can open (no run is started for it). */
BatchRecord couldNotOpenRecord(const juce::String& file, const juce::String& reason);
