#pragma once
#include "automation/AutomationReport.h"

/** The content of report.json: the same record as report.txt, as data a CI job reads with jq. The field names
    are documented in the README and stay stable; add new fields, never rename. Message thread. */
juce::var buildReportJson(const AutomationReport& report);

/** The JSON text of buildReportJson, indented, ending with a line end. */
juce::String reportJsonText(const AutomationReport& report);
