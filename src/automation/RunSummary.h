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

/** The verdict of a run the program could not start (no process): nothing of the plug-in ran. */
constexpr const char* couldNotStartVerdict = "could not start";

/** Marks `record` (whose file, index, name, folder and runSeconds are already set) as a run that could not
    start, for `reason`: its own verdict and one "examination" check in error, never a verdict on the plug-in.
 */
void markCouldNotStart(BatchRecord& record, const juce::String& reason);
