#include "channels/ChannelsPanel.h"

#include "analysis/AnalysedPlugin.h"
#include "analysis/InfoReport.h"
#include "app/LanguageTable.h"
#include "app/Palette.h"
#include "channels/AnalysisLog.h"
#include "session/SessionLog.h"
#include "session/SessionTestSupport.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace
{
using Bounds = juce::Rectangle<int>;

std::vector<juce::String> textsWithTag(const std::vector<AnalysisLogLine>& lines, const juce::String& tag)
{
    std::vector<juce::String> texts;

    for (const auto& line : lines)
        if (line.tag == tag)
            texts.push_back(line.text);

    return texts;
}
} // namespace

TEST(ChannelsPanel, LayoutOfButtonsLegendAndViews)
{
    struct Case
    {
        int width, height;
        Bounds speakers, combinations, legend, grid, input, output;
    };

    const Case cases[] = {
        {1000,
         600,
         {8, 6, 190, 28},
         {204, 6, 190, 28},
         {406, 6, 586, 28},
         {8, 38, 984, 556},
         {8, 38, 984, 274},
         {8, 316, 984, 278}},
        {300,
         40,
         {8, 6, 190, 28},
         {204, 6, 88, 28},
         {292, 6, 0, 28},
         {8, 34, 284, 0},
         {8, 34, 284, 0},
         {8, 34, 284, 0}},
        {10, 8, {8, 6, 0, 0}, {8, 6, 0, 0}, {8, 6, 0, 0}, {8, 6, 0, 0}, {8, 6, 0, 0}, {8, 6, 0, 0}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.width) + " x " + juce::String(c.height));
        ChannelsPanel panel;
        panel.setSize(c.width, c.height);

        EXPECT_EQ(panel.getSpeakersButton().getBounds(), c.speakers);
        EXPECT_EQ(panel.getCombinationsButton().getBounds(), c.combinations);
        EXPECT_EQ(panel.getLegend().getBounds(), c.legend);
        EXPECT_EQ(panel.getMatrixView().getBounds(), c.grid);
        EXPECT_EQ(panel.getInputTable().getBounds(), c.input);
        EXPECT_EQ(panel.getOutputTable().getBounds(), c.output);
    }
}

TEST(ChannelsPanel, ViewButtonsSwitchBetweenTablesAndGrid)
{
    ChannelsPanel panel;
    panel.setSize(900, 500);
    auto& speakers = panel.getSpeakersButton();
    auto& combinations = panel.getCombinationsButton();

    EXPECT_EQ(speakers.getButtonText(), "Speakers per format");
    EXPECT_EQ(combinations.getButtonText(), "IN x OUT combinations");
    EXPECT_EQ(speakers.getRadioGroupId(), 7101);
    EXPECT_EQ(combinations.getRadioGroupId(), 7101);
    EXPECT_EQ(speakers.findColour(juce::TextButton::buttonOnColourId), juce::Colour(Palette::blue));

    const auto showing = [&panel](bool tables)
    {
        return panel.getInputTable().isVisible() == tables && panel.getOutputTable().isVisible() == tables &&
               panel.getMatrixView().isVisible() == !tables;
    };

    EXPECT_TRUE(speakers.getToggleState());
    EXPECT_FALSE(combinations.getToggleState());
    EXPECT_TRUE(showing(true));

    combinations.triggerClick();
    EXPECT_TRUE(pumpUntil([&] { return showing(false); }, 5000));
    EXPECT_TRUE(combinations.getToggleState());
    EXPECT_FALSE(speakers.getToggleState());

    speakers.triggerClick();
    EXPECT_TRUE(pumpUntil([&] { return showing(true); }, 5000));
    EXPECT_TRUE(speakers.getToggleState());
    EXPECT_FALSE(combinations.getToggleState());
}

TEST(ChannelsPanel, TextsFollowTheInterfaceLanguage)
{
    japaneseUi = true;
    ChannelsPanel panel;
    japaneseUi = false;

    EXPECT_EQ(panel.getSpeakersButton().getButtonText(),
              LanguageTable::get().japaneseFor("Speakers per format"));
    EXPECT_NE(panel.getSpeakersButton().getButtonText(), "Speakers per format");
    EXPECT_NE(panel.getLegend().getText(), "");
    EXPECT_FALSE(panel.getLegend().getText().startsWith("Rows:"));
    EXPECT_FLOAT_EQ(panel.getLegend().getMinimumHorizontalScale(), 0.6f);
    EXPECT_FLOAT_EQ(panel.getLegend().getFont().getHeight(), 11.5f);
}

TEST(ChannelsPanel, LogSummaryOfTheStereoOnlyPlugIn)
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
    ASSERT_EQ(info.size(), static_cast<int>(rows.size()));
    EXPECT_EQ(info[0], "---- Plug-in ----");
    EXPECT_EQ(info[1], "Name: Fixture StereoOnly");
    EXPECT_TRUE(
        info.contains("48 -> 96 -> 44.1 -> 48 kHz: OK   48000 ok -> 96000 ok -> 44100 ok -> 48000 ok"));
    EXPECT_TRUE(info.contains("---- Notes ----"));
    EXPECT_EQ(info[info.size() - 1], "!: Reports a latency of 12 samples.");

    ASSERT_EQ(layouts.size(), 59);
    EXPECT_EQ(layouts[0], "format | channels | IN=OUT | IN only | OUT only");
    EXPECT_EQ(layouts[1], "Mono | 1 | - | - | -");
    EXPECT_EQ(layouts[2], "Stereo | 2 | OK | OK | OK | labels: L R");
    EXPECT_EQ(layouts[58], "Discrete 64ch | 64 | - | - | -");

    for (int i = 1; i < layouts.size(); ++i)
        EXPECT_TRUE(i == 2 || layouts[i].endsWith(" | - | - | -")) << layouts[i];

    EXPECT_EQ(matrix, juce::StringArray("IN Stereo -> OUT: Stereo"));
    EXPECT_EQ(notes, probe.notes);

    // The tags come in blocks, in this order.
    juce::String order;

    for (const auto& line : lines)
        if (!order.endsWith(line.tag))
            order << (order.isEmpty() ? "" : " ") << line.tag;

    EXPECT_EQ(order, "INFO LAYOUTS MATRIX NOTE");
}

TEST(ChannelsPanel, MatrixLinesListTheAcceptedOutFormatsInColumnOrder)
{
    AnalysedPlugin plugin(FixtureHost::bundle("Gain"));
    ASSERT_NE(plugin.probe, nullptr);
    plugin.runUntil(1 +
                    static_cast<int>(plugin.probe->catalogue.size() + plugin.probe->matrixFormats.size()));

    EXPECT_EQ(
        textsWithTag(analysisLogLines(*plugin.probe), "MATRIX"),
        std::vector<juce::String>({"IN Mono -> OUT: Mono", "IN Stereo -> OUT: Stereo", "IN 5.1 -> OUT: 5.1",
                                   "IN 7.1 -> OUT: 7.1", "IN 7.1.4 (Atmos) -> OUT: 7.1.4 (Atmos)",
                                   "IN Ambisonic order 1 -> OUT: Ambisonic order 1"}));
}
