#pragma once
#include "performance/PerfStats.h"
#include "performance/PerformanceInputs.h"

/** The texts of one statistics update. Words shown on screen go through `tr`; the log line stays English.
    Numbers without a stated number of decimals are written plainly (at most 6 significant digits). */
namespace PerformanceTexts
{
juce::String memoryFigures(const PerformanceInputs&);
juce::String cpuFigures(const PerfStats&);
juce::String responseFigures(const PerfStats&);
juce::String latencyFigures(const PerformanceInputs&);

/** "avg 12.3%  max 45.6%" for a load meter. */
juce::String meterText(float averagePercent, float maximumPercent);

/** The session page's one-line summary. */
juce::String summary(const PerformanceInputs&, const PerfStats&);

/** The [PERF] log line. */
juce::String logLine(const PerformanceInputs&, const PerfStats&);
} // namespace PerformanceTexts
