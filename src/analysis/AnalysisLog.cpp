/*
 * Turns a finished PluginProbe into tagged lines for the session log. analysisLogLines gathers, in
 * order, the English Info rows, a header and one row per catalogue layout, one MATRIX line per IN
 * format that accepts at least one OUT format, and the probe's notes. writeAnalysisToLog then
 * hands each line to SessionLog in that same order.
 */
#include "analysis/AnalysisLog.h"

#include "analysis/InfoReport.h"
#include "analysis/PluginProbe.h"
#include "channels/SpeakerSlots.h"
#include "log/SessionLog.h"

namespace
{
juce::String layoutLine(const LayoutResult& result)
{
    auto line = result.name + " | " + juce::String(result.channels.size()) + " | " +
                okOrDash(result.inOutOk) + " | " + okOrDash(result.inOnlyOk) + " | " +
                okOrDash(result.outOnlyOk);

    // Speaker labels are added only when at least one of the three directions accepted the layout,
    // so a row of dashes stays short.
    if (result.inOutOk || result.inOnlyOk || result.outOnlyOk)
        line << " | labels: " << speakerLabelsOf(result.channels).joinIntoString(" ");

    return line;
}
} // namespace

const char* okOrDash(bool accepted)
{
    return accepted ? "OK" : "-";
}

std::vector<AnalysisLogLine> analysisLogLines(const PluginProbe& probe)
{
    std::vector<AnalysisLogLine> lines;

    for (const auto& row : buildInfoRows(probe, true, false))
        lines.push_back({"INFO", row.kind == InfoRow::heading ? "---- " + row.key + " ----"
                                                              : row.key + ": " + row.value});

    lines.push_back({"LAYOUTS", "format | channels | IN=OUT | IN only | OUT only"});

    for (const auto& result : probe.layoutResults)
        lines.push_back({"LAYOUTS", layoutLine(result)});

    const auto& formats = probe.matrixFormats;

    // The matrix is indexed by position in matrixFormats for both rows and columns. Both bounds
    // are checked, so a matrix larger than the format list is cut rather than read past its end.
    for (size_t r = 0; r < probe.matrix.size() && r < formats.size(); ++r)
    {
        juce::StringArray accepted;

        for (size_t c = 0; c < probe.matrix[r].size() && c < formats.size(); ++c)
            if (probe.matrix[r][c])
                accepted.add(formats[c].name);

        // An IN format with no accepted OUT format gives no line at all.
        if (!accepted.isEmpty())
            lines.push_back(
                {"MATRIX", "IN " + formats[r].name + " -> OUT: " + accepted.joinIntoString(", ")});
    }

    for (const auto& note : probe.notes)
        lines.push_back({"NOTE", note});

    return lines;
}

void writeAnalysisToLog(const PluginProbe& probe)
{
    auto& log = SessionLog::get();

    for (const auto& line : analysisLogLines(probe))
        log.log(line.tag, line.text);
}
