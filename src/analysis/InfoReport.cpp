/*
 * Builds the rows of the Info report from a plug-in probe. Identity, loading, features and buses
 * are always included; the per-rate and per-block-size results, the re-prepare run and the notes
 * are added on request. Each section function appends a heading and its rows to one RowWriter, in
 * the order buildInfoRows calls them, which is the order shown. Keys and fixed texts pass through
 * RowWriter::text, so the same code gives a translated or an English report. Values taken from the
 * plug-in are added as they are.
 */
#include "analysis/InfoReport.h"

#include "analysis/PlainNumber.h"
#include "analysis/PluginProbe.h"
#include "channels/FormatCatalogue.h"
#include "look/LanguageTable.h"

namespace
{
// A tail length at or above this many seconds is shown as infinite.
constexpr double infiniteTailSeconds = 1000000.0;
// Must match the phrase the checks write, since a failed result's text is cut at its first
// occurrence.
const char* const failurePhrase = "NaN / Inf / huge value in the output";
// A note starting with this is taken apart by noteText to pull out its sample count.
const char* const latencyNotePrefix = "Reports a latency of ";

// Collects the rows; `text` is tr when the report is for the user, the English text itself otherwise.
class RowWriter
{
public:
    explicit RowWriter(bool translateTexts) : translate(translateTexts) {}

    juce::String text(const juce::String& english) const { return translate ? tr(english) : english; }

    juce::String yesNo(bool value) const { return text(value ? "yes" : "no"); }

    void heading(const juce::String& englishKey) { rows.push_back({text(englishKey), {}, InfoRow::heading}); }

    // add does not translate; callers pass w.text(...) wherever a key or value should be
    // translated.
    void add(const juce::String& key, const juce::String& value, int kind = InfoRow::plain)
    {
        rows.push_back({key, value, kind});
    }

    std::vector<InfoRow> rows;

private:
    const bool translate;
};

void addIdentity(RowWriter& w, const PluginProbe& p)
{
    const auto& d = p.description;
    w.heading("Plug-in");
    w.add(w.text("Name"), d.name);
    w.add(w.text("Descriptive name"), d.descriptiveName);
    w.add(w.text("Manufacturer"), d.manufacturerName);
    w.add(w.text("Category"), d.category);
    w.add(w.text("Version"), d.version.isEmpty() ? w.text("(not reported)") : d.version);
    w.add(w.text("Format"), p.formatName);
    w.add(w.text("Type"), w.text(p.isInstrument ? "Instrument (generates sound)" : "Effect"));
    // The unique ID is shown in hex, followed by the identifier string in brackets.
    w.add(w.text("Unique ID"),
          juce::String::toHexString(d.uniqueId) + "   (" + d.createIdentifierString() + ")");
    w.add(w.text("File"), p.pluginFile);
    w.add(w.text("File size / modified"), juce::File::descriptionOfSizeInBytes(p.fileSizeBytes) + "   /   " +
                                              p.fileModified.formatted("%Y-%m-%d %H:%M"));
}

void addLoading(RowWriter& w, const PluginProbe& p)
{
    w.heading("Plug-in loading");
    w.add(w.text("Time to create the instance"), plainNumber(p.loadMs) + " ms");
    w.add(w.text("Memory used by loading"),
          w.text("private") + " " + oneDecimal(p.privateMbIncrease) + " MB   /   " + w.text("working set") +
              " " + oneDecimal(p.workingSetMbIncrease) + " MB   (" +
              w.text("increase of this process while loading; approximate") + ")");
}

juce::String sampleFormatText(const RowWriter& w, const PluginProbe& p)
{
    // 32-bit float is always shown as yes. 64-bit float shows whether the plug-in reports it, with
    // the tested outcome in brackets only when it was tested.
    auto text = w.text("32 bit float:") + " " + w.text("yes") + "   /   " + w.text("64 bit float:") + " " +
                w.text(p.reportsDoublePrecision ? "reported" : "not reported");

    if (p.doubleTested)
        text << "  (" << (p.doubleOk ? w.text("processing verified") : w.text(p.doubleText)) << ")";

    return text;
}

void addFeatures(RowWriter& w, const PluginProbe& p)
{
    w.heading("Features");
    w.add(w.text("Editor (GUI)"), w.yesNo(p.hasEditor));
    w.add(w.text("Accepts MIDI / produces MIDI / MIDI effect"),
          w.yesNo(p.acceptsMidi) + " / " + w.yesNo(p.producesMidi) + " / " + w.yesNo(p.isMidiEffect));
    w.add(w.text("Parameters / programs"),
          juce::String(p.numParameters) + " / " + juce::String(p.numPrograms));
    w.add(w.text("Tail length"),
          p.tailSeconds >= infiniteTailSeconds ? w.text("infinite") : juce::String(p.tailSeconds, 3) + " s");
    w.add(w.text("Reported latency (default setting)"),
          juce::String(p.reportedLatency) + " " + w.text("samples"));

    // Only a plug-in that reports double precision yet failed the test gets a warning row. One
    // that failed without reporting it stays plain.
    const bool doubleFailed = p.doubleTested && p.reportsDoublePrecision && !p.doubleOk;
    w.add(w.text("Sample format"), sampleFormatText(w, p), doubleFailed ? InfoRow::warning : InfoRow::plain);
}

void addBuses(RowWriter& w, const PluginProbe& p)
{
    w.heading("Buses (default layout)");

    for (const auto& bus : p.buses)
    {
        // "IN  " and "OUT " are the same width, so keys line up. For example, main input bus 0
        // named "Input" gives "IN  0 (main)  Input".
        const auto key = juce::String(bus.isInput ? "IN  " : "OUT ") + juce::String(bus.index) + " (" +
                         w.text(bus.isMain ? "main" : "aux") + ")  " + bus.name;
        const auto set =
            bus.enabled ? formatNameOf(bus.defaultSet) + " = " + juce::String(bus.defaultSet.size()) + "ch"
                        : w.text("disabled by default");
        w.add(key, set + "     " + w.text("supported channel counts:") + " " + bus.supportedCounts);
    }

    // A plug-in without audio buses still gets one row under the heading.
    if (p.buses.empty())
        w.add(w.text("(no audio buses)"), {});
}

juce::String resultText(const RowWriter& w, const ProbeResult& r)
{
    auto text = juce::String(r.ok ? "OK" : w.text("FAILED")) + "   " + w.text("prepare") + " " +
                oneDecimal(r.prepareMs) + " ms   " + w.text("process avg") + " " +
                plainNumber(r.processAvgMicros) + " us / " + w.text("max") + " " +
                plainNumber(r.processMaxMicros) + " us   " + w.text("latency") + " " +
                juce::String(r.latencySamples) + " smp   ";

    // The detail after the phrase names block, channel and sample; it stays as the check wrote it.
    if (r.ok)
        return text + w.text(r.text);

    // The phrase is translated, and whatever follows its first occurrence in r.text is kept as
    // written. If r.text lacks the phrase, fromFirstOccurrenceOf returns an empty string, so only
    // the phrase shows.
    return text + w.text(failurePhrase) + r.text.fromFirstOccurrenceOf(failurePhrase, false, false);
}

void addResults(RowWriter& w, const PluginProbe& p)
{
    const auto kindOf = [](const ProbeResult& r) { return r.ok ? InfoRow::passed : InfoRow::failed; };

    w.heading("Sample rates (prepareToPlay + blocks of noise at 256 samples, each on a fresh instance)");

    for (const auto& r : p.rateResults)
        w.add(plainNumber(r.value) + " Hz", resultText(w, r), kindOf(r));

    w.heading("Block sizes (48 kHz, each on a fresh instance)");

    for (const auto& r : p.blockSizeResults)
        w.add(juce::String(juce::roundToInt(r.value)) + " " + w.text("samples"), resultText(w, r), kindOf(r));

    // This section appears only when the re-prepare run took place.
    if (p.reprepareRan)
    {
        w.heading("Changing the sample rate on the same instance");
        w.add("48 -> 96 -> 44.1 -> 48 kHz",
              juce::String(p.reprepareOk ? "OK" : w.text("FAILED")) + "   " + p.reprepareText,
              p.reprepareOk ? InfoRow::passed : InfoRow::failed);
    }
}

// The latency note carries a number, so it goes through its template to be translatable.
juce::String noteText(const RowWriter& w, const juce::String& note)
{
    // Any other note is translated whole.
    if (!note.startsWith(latencyNotePrefix))
        return w.text(note);

    // For example, "Reports a latency of 512 samples." yields "512", taken between "of " and the
    // next space and put into the translated template.
    const auto samples =
        note.fromFirstOccurrenceOf("of ", false, false).upToFirstOccurrenceOf(" ", false, false);
    return w.text("Reports a latency of {n} samples.").replace("{n}", samples);
}

void addNotes(RowWriter& w, const PluginProbe& p)
{
    if (p.notes.isEmpty())
        return;

    w.heading("Notes");

    // Every note becomes a warning row with "!" as its key.
    for (const auto& note : p.notes)
        w.add("!", noteText(w, note), InfoRow::warning);
}
} // namespace

std::vector<InfoRow> buildInfoRows(const PluginProbe& probe, bool includeResults, bool translate)
{
    RowWriter writer(translate);
    addIdentity(writer, probe);
    addLoading(writer, probe);
    addFeatures(writer, probe);
    addBuses(writer, probe);

    // Results and notes appear only with includeResults.
    if (includeResults)
    {
        addResults(writer, probe);
        addNotes(writer, probe);
    }

    // The rows are moved out, since the writer is not used after this.
    return std::move(writer.rows);
}
