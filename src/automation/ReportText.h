#pragma once
#include "automation/AutomationReport.h"

/** The text of report.txt for a finished run, lines ending in "\n" (written as "\r\n" by ReportFiles): the
   Info report with its results, the 58 layout answers, the driver note, the ports, the editor line, the
   engine and the latency. Message thread. */
juce::String buildReportText(const AutomationReport& report);
