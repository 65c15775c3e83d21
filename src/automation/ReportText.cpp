/*
 * Builds report.txt's text: the Info rows with the extra check results, one line per tested
 * layout, then the driver note, the port counts, the editor line, the engine and the latency.
 * Unlike reportRecordOf, the session lines are written whether or not a session ran, so a failed
 * run's text still lists ports, engine and latency from whatever the report holds.
 */
#include "automation/ReportText.h"

#include "analysis/AnalysisLog.h"
#include "analysis/ExtraChecks.h"
#include "analysis/ExtraChecksReport.h"
#include "analysis/InfoReport.h"
#include "analysis/PluginProbe.h"
#include "channels/SpeakerSlots.h"

namespace
{
// A heading row becomes "== key ==" after a blank line, any other row "key: value"; extra check
// rows follow the info rows when given.
void addInfo(juce::String& text, const PluginProbe& probe,
             const std::optional<std::vector<ExtraCheckResult>>& extraChecks)
{
    auto rows = buildInfoRows(probe, true, false);

    if (extraChecks.has_value())
        appendExtraCheckRows(rows, *extraChecks, false);

    for (const auto& row : rows)
    {
        if (row.kind == InfoRow::heading)
            text << "\n== " << row.key << " ==\n";
        else
            text << row.key << ": " << row.value << "\n";
    }
}

void addLayouts(juce::String& text, const PluginProbe& probe)
{
    text << "\n== Layouts ==\n";

    for (const auto& r : probe.layoutResults)
    {
        text << r.name << " (" << r.channels.size() << "ch)  IN=OUT:" << okOrDash(r.inOutOk)
             << " IN:" << okOrDash(r.inOnlyOk) << " OUT:" << okOrDash(r.outOnlyOk);

        // Labels only for a layout accepted at least one way.
        if (r.inOutOk || r.inOnlyOk || r.outOnlyOk)
            text << "   labels: " << speakerLabelsOf(r.channels).joinIntoString(" ");

        text << "\n";
    }
}
} // namespace

juce::String buildReportText(const AutomationReport& report)
{
    juce::String text;

    if (report.probe != nullptr)
    {
        addInfo(text, *report.probe, report.extraChecks);
        addLayouts(text, *report.probe);
    }

    // A blank line comes before the note only when the note has text.
    if (report.driverNote().isNotEmpty())
        text << "\n" << report.driverNote() << "\n";

    const auto& p = report.ports;
    text << "ports: source " << p.numSources << ", vst in " << p.numVstIn << ", vst out " << p.numVstOut
         << ", device out " << p.numDeviceOut << ", device in " << p.numDeviceIn << "\n";

    if (report.openEditorWanted)
        text << "top level windows after Open VST: " << report.topLevelWindowsAfterEditor << "\n";

    const auto& e = report.engine;
    text << "\n== Engine ==\nsample rate " << juce::String(e.sampleRate) << ", block " << e.blockSize
         << ", blocks processed " << juce::String(e.blocksProcessed) << ", prepare "
         << juce::String(e.prepareMs) << " ms\n";

    const auto& l = report.latency;
    text << "reported latency " << report.reportedLatencySamples << " smp; measured ";
    // A failed measurement prints "n/a" and its reason in place of the sample counts.
    if (l.ok)
        text << l.measuredSamples << " smp (peak at " << l.peakSamples << ")";
    else
        text << "n/a: " << l.detail;
    text << "\n";

    return text;
}
