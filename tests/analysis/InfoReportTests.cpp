/*
 * Tests buildInfoRows, the key and value rows of the plug-in report: which rows appear right after
 * loading and after a finished probe, how each probe field becomes a formatted value and a row
 * kind, how failed results keep their detail, and how the Japanese interface translates values and
 * headings but leaves keys built from numbers alone. Fixture bundles load through AnalysedPlugin;
 * single-field cases use a busless ScriptedPlugin probe whose fields are set directly.
 */
#include "analysis/InfoReport.h"

#include "analysis/AnalysedPlugin.h"
#include "analysis/PluginProbe.h"
#include "analysis/ScriptedPlugin.h"
#include "look/LanguageTable.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Sets the interface language for one test and puts English back afterwards.
struct InterfaceLanguage
{
    // The destructor sets English rather than the value found on entry, so two nested objects of
    // this type end in English.
    explicit InterfaceLanguage(bool japanese) { japaneseUi = japanese; }
    ~InterfaceLanguage() { japaneseUi = false; }
};

// A probe of an in-process plug-in without buses, no module file behind it.
struct BuslessProbe
{
    BuslessProbe()
    {
        juce::PluginDescription description;
        description.name = "Busless";
        description.pluginFormatName = "Scripted";
        // A path that does not exist: the 'missing file' case below expects 0 bytes and the
        // modification time of a default juce::Time.
        description.fileOrIdentifier = "/nonexistent/Busless.vst3";
        probe = std::make_unique<PluginProbe>(&plugin, description, 0.0, 0.0, 0.0, nullptr);
        probe->writeLogLine = [](const juce::String&) {};
    }

    // Declared before probe so that it is built first and destroyed last, since the probe is given
    // a raw pointer to it.
    ScriptedPlugin plugin{ScriptedPlugin::Buses()};
    std::unique_ptr<PluginProbe> probe;
};

// Returns the first row whose key matches, or null when none does; for a repeated key such as '!'
// only the first is found.
const InfoRow* findRow(const std::vector<InfoRow>& rows, const juce::String& key)
{
    for (const auto& row : rows)
        if (row.key == key)
            return &row;

    return nullptr;
}

std::vector<juce::String> keysOf(const std::vector<InfoRow>& rows)
{
    std::vector<juce::String> keys;

    for (const auto& row : rows)
        keys.push_back(row.key);

    return keys;
}

// Formats the last count rows as 'key = value'; a count larger than the list takes every row
// instead of underflowing. For 3 of 10 rows, i runs 7, 8, 9.
std::vector<juce::String> tailOf(const std::vector<InfoRow>& rows, size_t count)
{
    std::vector<juce::String> tail;

    for (auto i = rows.size() - std::min(count, rows.size()); i < rows.size(); ++i)
        tail.push_back(rows[i].key + " = " + rows[i].value);

    return tail;
}

// Compares key, value and kind, the three fields the English and untranslated row lists must agree
// on.
bool operator==(const InfoRow& a, const InfoRow& b)
{
    return a.key == b.key && a.value == b.value && a.kind == b.kind;
}
} // namespace

TEST(InfoReport, RightAfterLoadingTheListEndsWithTheBuses)
{
    struct Case
    {
        const char* fixture;
        bool finished; // the probe has results and notes, which must still stay out
        std::vector<juce::String> lastRows;
    };

    // Each lastRows list is compared with that many rows from the end; Sidechain has three bus
    // lines, so its 'Buses (default layout)' row falls outside the compared tail.
    const Case cases[] = {
        {"StereoOnly",
         false,
         {"Buses (default layout) = ", "IN  0 (main)  Input = Stereo = 2ch     supported channel counts: 2",
          "OUT 0 (main)  Output = Stereo = 2ch     supported channel counts: 2"}},
        {"Sidechain",
         false,
         {"IN  0 (main)  Input = Stereo = 2ch     supported channel counts: 1,2",
          "IN  1 (aux)  Sidechain = disabled by default     supported channel counts: 1,2",
          "OUT 0 (main)  Output = Stereo = 2ch     supported channel counts: 1,2"}},
        {"Synth",
         false,
         {"Buses (default layout) = ",
          "OUT 0 (main)  Output = Stereo = 2ch     supported channel counts: 1,2"}},
        {"Delay",
         true,
         {"Buses (default layout) = ", "IN  0 (main)  Input = Stereo = 2ch     supported channel counts: 2",
          "OUT 0 (main)  Output = Stereo = 2ch     supported channel counts: 2"}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fixture);
        AnalysedPlugin plugin(FixtureHost::bundle(c.fixture));
        ASSERT_NE(plugin.probe, nullptr);

        // With the second argument false, even a finished probe holding notes must give no Notes,
        // '!' or rate rows.
        if (c.finished)
        {
            plugin.finish();
            ASSERT_FALSE(plugin.probe->notes.isEmpty());
        }

        const auto rows = buildInfoRows(*plugin.probe, false, true);
        EXPECT_EQ(tailOf(rows, c.lastRows.size()), c.lastRows);
        EXPECT_EQ(rows.front().key, "Plug-in");
        EXPECT_EQ(findRow(rows, "Notes"), nullptr);
        EXPECT_EQ(findRow(rows, "!"), nullptr);
        EXPECT_EQ(findRow(rows, "48000 Hz"), nullptr);
    }

    // A plug-in without buses still gets the buses row, followed by one plain '(no audio buses)'
    // row.
    BuslessProbe busless;
    const auto rows = buildInfoRows(*busless.probe, false, true);
    EXPECT_EQ(tailOf(rows, 2),
              std::vector<juce::String>({"Buses (default layout) = ", "(no audio buses) = "}));
    EXPECT_EQ(rows.back().kind, InfoRow::plain);
}

TEST(InfoReport, LoadingAndFeatureRows)
{
    using Change = std::function<void(PluginProbe&)>;

    struct Case
    {
        const char* what;
        Change change;
        juce::String key;
        juce::String value;
        int kind;
    };

    // The expected modification text for a file that does not exist: the default time, formatted.
    const auto modifiedText = juce::Time().formatted("%Y-%m-%d %H:%M");

    // Each case starts from a fresh busless probe, applies one change and looks up one row. For
    // example 3 * 1024 * 1024 bytes reads '3.0 MB', 812.34567 ms reads '812.346 ms', and 999999 s
    // of tail is printed while 1000000 s and 1e300 s both read 'infinite'.
    const Case cases[] = {
        {"empty version", [](PluginProbe&) {}, "Version", "(not reported)", InfoRow::plain},
        {"version", [](PluginProbe& p) { p.description.version = "1.2.3"; }, "Version", "1.2.3",
         InfoRow::plain},
        {"missing file", [](PluginProbe&) {}, "File size / modified", "0 bytes   /   " + modifiedText,
         InfoRow::plain},
        {"file size", [](PluginProbe& p) { p.fileSizeBytes = 3 * 1024 * 1024; }, "File size / modified",
         "3.0 MB   /   " + modifiedText, InfoRow::plain},
        {"load time", [](PluginProbe& p) { p.loadMs = 812.34567; }, "Time to create the instance",
         "812.346 ms", InfoRow::plain},
        {"memory",
         [](PluginProbe& p)
         {
             p.privateMbIncrease = 12.34;
             // -0.06 MB is rounded to one decimal as -0.1, keeping its sign.
             p.workingSetMbIncrease = -0.06;
         },
         "Memory used by loading",
         "private 12.3 MB   /   working set -0.1 MB   (increase of this process while loading; approximate)",
         InfoRow::plain},
        {"instrument", [](PluginProbe& p) { p.isInstrument = true; }, "Type", "Instrument (generates sound)",
         InfoRow::plain},
        {"effect", [](PluginProbe&) {}, "Type", "Effect", InfoRow::plain},
        {"midi",
         [](PluginProbe& p)
         {
             p.acceptsMidi = true;
             // Produces MIDI stays false, so the middle field reads 'no'.
             p.isMidiEffect = true;
         },
         "Accepts MIDI / produces MIDI / MIDI effect", "yes / no / yes", InfoRow::plain},
        {"editor", [](PluginProbe& p) { p.hasEditor = true; }, "Editor (GUI)", "yes", InfoRow::plain},
        {"parameters",
         [](PluginProbe& p)
         {
             p.numParameters = 17;
             p.numPrograms = 3;
         },
         "Parameters / programs", "17 / 3", InfoRow::plain},
        {"short tail", [](PluginProbe& p) { p.tailSeconds = 0.25; }, "Tail length", "0.250 s",
         InfoRow::plain},
        {"long tail", [](PluginProbe& p) { p.tailSeconds = 999999.0; }, "Tail length", "999999.000 s",
         InfoRow::plain},
        {"infinite tail", [](PluginProbe& p) { p.tailSeconds = 1000000.0; }, "Tail length", "infinite",
         InfoRow::plain},
        {"huge tail", [](PluginProbe& p) { p.tailSeconds = 1.0e300; }, "Tail length", "infinite",
         InfoRow::plain},
        {"latency", [](PluginProbe& p) { p.reportedLatency = 64; }, "Reported latency (default setting)",
         "64 samples", InfoRow::plain},
        {"32 bit only", [](PluginProbe&) {}, "Sample format",
         "32 bit float: yes   /   64 bit float: not reported", InfoRow::plain},
        {"64 bit not yet tested", [](PluginProbe& p) { p.reportsDoublePrecision = true; }, "Sample format",
         "32 bit float: yes   /   64 bit float: reported", InfoRow::plain},
        {"64 bit verified",
         [](PluginProbe& p)
         {
             // All three flags true gives '(processing verified)' and a plain row; doubleText
             // itself is not shown.
             p.reportsDoublePrecision = p.doubleTested = p.doubleOk = true;
             p.doubleText = "64 bit processBlock works";
         },
         "Sample format", "32 bit float: yes   /   64 bit float: reported  (processing verified)",
         InfoRow::plain},
        {"64 bit broken",
         [](PluginProbe& p)
         {
             // Tested but doubleOk left false: the text appears in brackets and the row becomes a
             // warning.
             p.reportsDoublePrecision = p.doubleTested = true;
             p.doubleText = "64 bit processing gives invalid values";
         },
         "Sample format",
         "32 bit float: yes   /   64 bit float: reported  (64 bit processing gives invalid values)",
         InfoRow::warning},
        {"64 bit not reported, tested",
         [](PluginProbe& p)
         {
             // Tested without reporting 64 bit support: the text is shown but the row stays plain.
             p.doubleTested = true;
             p.doubleText = "the plug-in does not report 64 bit support";
         },
         "Sample format",
         "32 bit float: yes   /   64 bit float: not reported  (the plug-in does not report 64 bit support)",
         InfoRow::plain},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        BuslessProbe busless;
        c.change(*busless.probe);

        const auto rows = buildInfoRows(*busless.probe, true, true);
        const auto* row = findRow(rows, c.key);
        // ASSERT leaves the whole test, so a missing row hides every case after it.
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->value, c.value);
        EXPECT_EQ(row->kind, c.kind);
    }

    // The unique ID is printed as unsigned 32-bit hex: -2 becomes fffffffe, and 0x00abc123 loses
    // its leading zeros.
    for (const auto& [id, hex] : {std::pair{0x00abc123, "abc123"}, std::pair{-2, "fffffffe"}})
    {
        BuslessProbe busless;
        busless.probe->description.uniqueId = id;
        const auto rows = buildInfoRows(*busless.probe, false, true);
        // The identifier string from JUCE follows the hex in brackets.
        EXPECT_EQ(findRow(rows, "Unique ID")->value,
                  juce::String(hex) + "   (" + busless.probe->description.createIdentifierString() + ")");
    }
}

TEST(InfoReport, FailedResultsKeepTheirDetailInBothLanguages)
{
    // The expectations below need this fixture to fail at 22050 Hz and with 4096-sample blocks
    // while 48000 Hz passes.
    AnalysedPlugin faulty(FixtureHost::bundle("Faulty"));
    ASSERT_NE(faulty.probe, nullptr);
    faulty.finish();
    const auto& probe = *faulty.probe;

    const auto english = buildInfoRows(probe, true, true);
    const auto* failedRate = findRow(english, "22050 Hz");
    ASSERT_NE(failedRate, nullptr);
    EXPECT_EQ(failedRate->kind, InfoRow::failed);
    // The prepare time is printed to one decimal from rateResults[3], the entry behind the 22050
    // Hz row.
    EXPECT_TRUE(failedRate->value.startsWith(
        "FAILED   prepare " + juce::String(probe.rateResults[3].prepareMs, 1) + " ms   process avg "))
        << failedRate->value;
    EXPECT_TRUE(failedRate->value.endsWith(" smp   NaN / Inf / huge value in the output (first at block 0, "
                                           "channel 1, sample 0: NaN; buffer 2 ch, "
                                           "plug-in IN 2 / OUT 2)"))
        << failedRate->value;

    const auto* passedRate = findRow(english, "48000 Hz");
    ASSERT_NE(passedRate, nullptr);
    EXPECT_EQ(passedRate->kind, InfoRow::passed);
    EXPECT_TRUE(passedRate->value.startsWith("OK   prepare ")) << passedRate->value;
    // A passed rate row ends with its timing in microseconds and its latency, where a failed one
    // ends with the failure detail.
    EXPECT_TRUE(passedRate->value.endsWith(" us   latency 0 smp   ok")) << passedRate->value;

    const auto* failedBlock = findRow(english, "4096 samples");
    ASSERT_NE(failedBlock, nullptr);
    EXPECT_EQ(failedBlock->kind, InfoRow::failed);

    const auto* reprepare = findRow(english, "48 -> 96 -> 44.1 -> 48 kHz");
    ASSERT_NE(reprepare, nullptr);
    EXPECT_EQ(reprepare->kind, InfoRow::failed);
    EXPECT_EQ(reprepare->value, "FAILED   " + probe.reprepareText);

    EXPECT_EQ(findRow(english, "Sample format")->kind, InfoRow::warning);

    // Every '!' row is a note of kind warning, in probe order; they close the list right after the
    // 'Notes' row, which the index size - notes - 1 confirms.
    std::vector<juce::String> notes;

    for (const auto& row : english)
        if (row.key == "!")
        {
            EXPECT_EQ(row.kind, InfoRow::warning);
            notes.push_back(row.value);
        }

    EXPECT_EQ(notes, std::vector<juce::String>(probe.notes.begin(), probe.notes.end()));
    EXPECT_EQ(english[english.size() - notes.size() - 1].key, "Notes");

    // From here to the end of the test japaneseUi is true.
    const InterfaceLanguage japanese(true);
    const auto translated = buildInfoRows(probe, true, true);
    ASSERT_EQ(translated.size(), english.size());
    // Translation keeps the row count, so the index taken from findRow's pointer finds the same
    // row in the translated list.
    const auto& failedRateJa = translated[static_cast<size_t>(failedRate - english.data())];
    EXPECT_EQ(failedRateJa.key, "22050 Hz");
    EXPECT_TRUE(failedRateJa.value.startsWith(tr("FAILED") + "   " + tr("prepare") + " "))
        << failedRateJa.value;
    EXPECT_TRUE(failedRateJa.value.endsWith(
        " smp   " + tr("NaN / Inf / huge value in the output") +
        " (first at block 0, channel 1, sample 0: NaN; buffer 2 ch, plug-in IN 2 / OUT 2)"))
        << failedRateJa.value;
    // Guards against a tr that returns the English text, which would let the checks above pass
    // untranslated.
    EXPECT_NE(tr("NaN / Inf / huge value in the output"), "NaN / Inf / huge value in the output");

    // "OK" stays, "FAILED" and the outcome are translated; the keys built from numbers stay as they are.
    const auto& passedRateJa = translated[static_cast<size_t>(passedRate - english.data())];
    EXPECT_TRUE(passedRateJa.value.startsWith("OK   ")) << passedRateJa.value;
    EXPECT_TRUE(passedRateJa.value.endsWith(" smp   " + tr("ok"))) << passedRateJa.value;
    EXPECT_EQ(translated[static_cast<size_t>(reprepare - english.data())].key, "48 -> 96 -> 44.1 -> 48 kHz");
    EXPECT_EQ(translated.back().key, "!");
    EXPECT_EQ(translated.front().key, tr("Plug-in"));
    EXPECT_NE(translated.front().key, english.front().key);

    // Row kinds must match one to one in both languages.
    for (size_t i = 0; i < english.size(); ++i)
        EXPECT_EQ(translated[i].kind, english[i].kind) << i;

    // The log and the report ask for English rows while the interface is Japanese.
    const auto untranslated = buildInfoRows(probe, true, false);
    ASSERT_EQ(untranslated.size(), english.size());

    for (size_t i = 0; i < english.size(); ++i)
        EXPECT_TRUE(untranslated[i] == english[i]) << english[i].key << " / " << untranslated[i].key;
}

TEST(InfoReport, ReprepareRowsOnlyOnceTheTestRan)
{
    AnalysedPlugin plugin(FixtureHost::bundle("StereoOnly"));
    ASSERT_NE(plugin.probe, nullptr);
    // runUntil(totalSteps - 2) leaves the last two steps undone; at that point block-size rows
    // exist but the re-prepare heading and row must not.
    const auto reprepareStep = plugin.probe->totalSteps - 2;

    plugin.runUntil(reprepareStep);
    auto rows = buildInfoRows(*plugin.probe, true, true);
    EXPECT_EQ(findRow(rows, "Changing the sample rate on the same instance"), nullptr);
    EXPECT_EQ(findRow(rows, "48 -> 96 -> 44.1 -> 48 kHz"), nullptr);
    EXPECT_NE(findRow(rows, "4096 samples"), nullptr);

    plugin.finish();
    rows = buildInfoRows(*plugin.probe, true, true);
    const auto keys = keysOf(rows);
    // The re-prepare row must come right after its heading; the second ASSERT keeps heading + 1
    // safe to dereference.
    const auto heading = std::find(keys.begin(), keys.end(), "Changing the sample rate on the same instance");
    ASSERT_NE(heading, keys.end());
    ASSERT_NE(heading + 1, keys.end());
    EXPECT_EQ(*(heading + 1), "48 -> 96 -> 44.1 -> 48 kHz");

    const auto& reprepare = rows[static_cast<size_t>(heading + 1 - keys.begin())];
    // Each rate of the 48 -> 96 -> 44.1 -> 48 kHz sequence appears with its own 'ok'.
    EXPECT_EQ(reprepare.value, "OK   48000 ok -> 96000 ok -> 44100 ok -> 48000 ok");
    EXPECT_EQ(reprepare.kind, InfoRow::passed);

    // A clean stereo effect has no notes, so the report ends with the re-prepare row.
    EXPECT_TRUE(plugin.probe->notes.isEmpty());
    EXPECT_EQ(rows.back().key, "48 -> 96 -> 44.1 -> 48 kHz");
}

TEST(InfoReport, LatencyNoteKeepsItsNumberInEveryLanguage)
{
    BuslessProbe busless;
    // Set by hand on a probe that never ran, these are its only notes: the last two rows, after a
    // 'Notes' row, hence size() - 3.
    busless.probe->notes = {"Some block sizes gave invalid output.", "Reports a latency of 1234 samples."};

    const auto english = buildInfoRows(*busless.probe, true, true);
    ASSERT_GE(english.size(), 3u);
    EXPECT_EQ(english[english.size() - 3].key, "Notes");
    EXPECT_EQ(english.back().value, "Reports a latency of 1234 samples.");

    const InterfaceLanguage japanese(true);
    const auto translated = buildInfoRows(*busless.probe, true, true);
    const auto& note = translated.back().value;
    EXPECT_NE(note, english.back().value);
    EXPECT_TRUE(note.contains("1234")) << note;
    // The translated note must have the number put into its {n} placeholder, with no placeholder
    // left in the text.
    EXPECT_FALSE(note.contains("{n}")) << note;
    // A note without a number translates whole through tr.
    EXPECT_EQ(translated[translated.size() - 2].value, tr("Some block sizes gave invalid output."));
    EXPECT_EQ(translated.back().key, "!");
}
