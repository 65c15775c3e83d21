#pragma once

#include "response/ResponseResult.h"

#include <juce_core/juce_core.h>

#include <vector>

/** The measurement written out: CSV files for the plots and the `response` section of report.json. Levels
    that were not measurable (silence, a harmonic above Nyquist) are empty cells in CSV and null in JSON. Any
    thread. */
namespace ResponseExport
{
struct CsvFile
{
    juce::String name; // "response-magnitude.csv", ...
    juce::String text; // a header line, then one line per point; UTF-8, LF line ends
};

/** One file per plot that holds a measurement (none for a part that could not be measured). */
std::vector<CsvFile> csvFiles(const ResponseResult& result);

/** The report's section: the curves at 1/12-octave points, THD per level, the static curve, attack and
    release (or the note spectrum of an instrument), each part with its failure text when it has one. */
juce::var reportJson(const ResponseResult& result);

/** One line for the session log: the rate and time, then per part the main figures of output 1 or why it
    could not be measured. */
juce::String summaryLine(const ResponseResult& result);

/** The positions of the 1/12-octave points among frequencies spaced 48 to the octave from 1 kHz. */
std::vector<size_t> twelfthOctavePoints(const std::vector<double>& frequencies);
} // namespace ResponseExport
