/*
 * Checks ChannelsPanel without a probe: where its two view buttons, legend, grid and tables land
 * at three sizes, that the buttons switch between tables and grid through the message loop, and
 * that texts follow the language set when the panel is built.
 */
#include "channels/ChannelsPanel.h"

#include "look/LanguageTable.h"
#include "look/Palette.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
using Bounds = juce::Rectangle<int>;
} // namespace

TEST(ChannelsPanel, LayoutOfButtonsLegendAndViews)
{
    struct Case
    {
        int width, height;
        Bounds speakers, combinations, legend, grid, input, output;
    };

    // At 1000 x 600 the buttons are 190 wide at x 8 and 204, the legend takes the rest, and the
    // tables split the 556-pixel area as 274 and 278 with a 4-pixel gap. Smaller panels shrink
    // parts to zero rather than negative sizes: at 300 wide the second button keeps 88 pixels and
    // the legend none.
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
        // setSize alone triggers the layout being checked; nothing is shown on screen.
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
    // triggerClick takes effect through the message loop, so the views are polled with a limit of
    // 5000 before toggle states are read.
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
    // The flag is reset before the checks, so texts chosen at construction must stay Japanese
    // afterwards.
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
