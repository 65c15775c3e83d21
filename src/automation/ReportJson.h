#pragma once
#include "automation/AutomationReport.h"
#include "automation/ReportRecord.h"

/** report.json: the record an automation run fills from what it gathered, and its text. Message thread. */

/** The report's record: every figure of `report` in the fields of report.json. */
ReportRecord reportRecordOf(const AutomationReport& report);

/** The JSON text of a record, indented, ending with a line end. */
juce::String reportJsonText(const ReportRecord& record);

/** The JSON text of reportRecordOf(report). */
juce::String reportJsonText(const AutomationReport& report);

/** Reads a report.json (`file` may be the folder that holds it); false, with `problem` set, when there is no
    such file or it holds no report. */
bool readReportJson(const juce::File& file, ReportRecord& record, juce::String& problem);
