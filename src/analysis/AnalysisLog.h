#pragma once
#include <juce_core/juce_core.h>

#include <vector>

class PluginProbe;

/** One line of the analysis summary, before the log adds its time stamp. */
struct AnalysisLogLine
{
    juce::String tag;
    juce::String text;
};

/** How the log and the text report mark a layout's answer: "OK" or "-". */
const char* okOrDash(bool accepted);

/** The summary of a finished probe in log order: the Info report in English ([INFO]), every catalogue
    format's answers ([LAYOUTS]), the accepted IN x OUT pairs per IN format ([MATRIX]) and the notes
    ([NOTE]). */
std::vector<AnalysisLogLine> analysisLogLines(const PluginProbe& finishedProbe);

/** Writes analysisLogLines into the session log (only when a log file is open). Message thread. */
void writeAnalysisToLog(const PluginProbe& finishedProbe);
