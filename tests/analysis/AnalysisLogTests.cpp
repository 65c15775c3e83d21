/*
 * Checks that the analysis written to the session log matches analysisLogLines and the English
 * report rows. A finished StereoOnly probe is logged while the Japanese interface is switched on,
 * the log file is read back tag by tag, and the tags must come in INFO, LAYOUTS, MATRIX, NOTE
 * blocks. A second test runs a Gain probe only through its matrix steps and checks the MATRIX
 * lines.
 */
#include "analysis/AnalysisLog.h"

#include "analysis/AnalysedPlugin.h"
#include "analysis/InfoReport.h"
#include "log/SessionLog.h"
#include "look/LanguageTable.h"
#include "support/LogLines.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace
{
// Keeps the text of every line with the given tag, in the order the lines come.
std::vector<juce::String> textsWithTag(const std::vector<AnalysisLogLine>& lines, const juce::String& tag)
{
    std::vector<juce::String> texts;

    for (const auto& line : lines)
        if (line.tag == tag)
            texts.push_back(line.text);

    return texts;
}
} // namespace

TEST(AnalysisLog, LogSummaryOfTheStereoOnlyPlugIn)
{
    AnalysedPlugin plugin(FixtureHost::bundle("StereoOnly"));
    ASSERT_NE(plugin.probe, nullptr);
    plugin.finish();
    auto& probe = *plugin.probe;

    // A clean stereo effect has no notes; two made-up ones show that they come last, in order.
    EXPECT_TRUE(probe.notes.isEmpty());
    probe.notes = {"Some sample rates gave invalid output.", "Reports a latency of 12 samples."};

    const TemporaryHome home;
    auto& log = SessionLog::get();
    log.beginSession("Fixture StereoOnly", probe.pluginFile);
    ASSERT_TRUE(log.isOpen());
    const auto logFile = log.currentFile();
    japaneseUi = true; // the log stays English
    writeAnalysisToLog(probe);
    japaneseUi = false;
    log.shutdown();

    const auto lines = analysisLogLines(probe);
    const auto info = taggedTexts(logFile, "INFO");
    const auto layouts = taggedTexts(logFile, "LAYOUTS");
    const auto matrix = taggedTexts(logFile, "MATRIX");
    const auto notes = taggedTexts(logFile, "NOTE");
    logFile.deleteFile();

    EXPECT_EQ(std::vector<juce::String>(info.begin(), info.end()), textsWithTag(lines, "INFO"));
    EXPECT_EQ(std::vector<juce::String>(layouts.begin(), layouts.end()), textsWithTag(lines, "LAYOUTS"));

    const auto rows = buildInfoRows(probe, true, false);
    // Each INFO line stands for one report row built untranslated (last argument false), so the
    // two counts must be equal.
    ASSERT_EQ(info.size(), static_cast<int>(rows.size()));
    EXPECT_EQ(info[0], "---- Plug-in ----");
    EXPECT_EQ(info[1], "Name: Fixture StereoOnly");
    EXPECT_TRUE(
        info.contains("48 -> 96 -> 44.1 -> 48 kHz: OK   48000 ok -> 96000 ok -> 44100 ok -> 48000 ok"));
    EXPECT_TRUE(info.contains("---- Notes ----"));
    EXPECT_EQ(info[info.size() - 1], "!: Reports a latency of 12 samples.");

    // 59 lines: the header, then 58 format rows from Mono to Discrete 64ch.
    ASSERT_EQ(layouts.size(), 59);
    EXPECT_EQ(layouts[0], "format | channels | IN=OUT | IN only | OUT only");
    EXPECT_EQ(layouts[1], "Mono | 1 | - | - | -");
    EXPECT_EQ(layouts[2], "Stereo | 2 | OK | OK | OK | labels: L R");
    EXPECT_EQ(layouts[58], "Discrete 64ch | 64 | - | - | -");

    // Only the Stereo row at index 2 may accept a layout; every other format must end in three
    // dashes.
    for (int i = 1; i < layouts.size(); ++i)
        EXPECT_TRUE(i == 2 || layouts[i].endsWith(" | - | - | -")) << layouts[i];

    EXPECT_EQ(matrix, juce::StringArray("IN Stereo -> OUT: Stereo"));
    EXPECT_EQ(notes, probe.notes);

    // The tags come in blocks, in this order.
    juce::String order;

    // A tag is appended only when the string does not already end with it, so a run of equal tags
    // counts once; a tag that came back after another block would appear twice and fail the
    // comparison.
    for (const auto& line : lines)
        if (!order.endsWith(line.tag))
            order << (order.isEmpty() ? "" : " ") << line.tag;

    EXPECT_EQ(order, "INFO LAYOUTS MATRIX NOTE");
}

TEST(AnalysisLog, MatrixLinesListTheAcceptedOutFormatsInColumnOrder)
{
    AnalysedPlugin plugin(FixtureHost::bundle("Gain"));
    ASSERT_NE(plugin.probe, nullptr);
    // One step plus one per catalogue entry and per matrix format is enough for the MATRIX lines
    // to exist without finishing the probe.
    plugin.runUntil(1 +
                    static_cast<int>(plugin.probe->catalogue.size() + plugin.probe->matrixFormats.size()));

    EXPECT_EQ(
        textsWithTag(analysisLogLines(*plugin.probe), "MATRIX"),
        std::vector<juce::String>({"IN Mono -> OUT: Mono", "IN Stereo -> OUT: Stereo", "IN 5.1 -> OUT: 5.1",
                                   "IN 7.1 -> OUT: 7.1", "IN 7.1.4 (Atmos) -> OUT: 7.1.4 (Atmos)",
                                   "IN Ambisonic order 1 -> OUT: Ambisonic order 1"}));
}
