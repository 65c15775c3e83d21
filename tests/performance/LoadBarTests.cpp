/*
 * Tests the load bar's colour thresholds and its painting. The fill colour depends only on the
 * average load: it steps at 60, 80 and 100, and stays red above 100. The painted check renders a
 * 632 x 24 bar with its bar area at a fixed rectangle, where the average fills from the left and
 * the maximum is drawn as a light mark. Values above 100 fill the bar completely and put the mark
 * at its right end.
 */
#include "performance/LoadBar.h"

#include "support/ImageChecks.h"

#include <gtest/gtest.h>

TEST(LoadBar, FillColourByAverageLoad)
{
    // Each threshold belongs to the higher band: 59.9 is still green, and 60.0 is already yellow.
    const std::pair<float, juce::uint32> cases[] = {
        {0.0f, 0xff55d28a},  {59.9f, 0xff55d28a}, {60.0f, 0xffe8d84a},  {79.9f, 0xffe8d84a},
        {80.0f, 0xffe0883a}, {99.9f, 0xffe0883a}, {100.0f, 0xffff4d4d}, {250.0f, 0xffff4d4d}};

    for (const auto& [average, colour] : cases)
        EXPECT_EQ(LoadBar::fillColourFor(average), colour) << average;
}

TEST(LoadBar, PaintsTheAverageAsAFillAndTheMaximumAsAMark)
{
    LoadBar meter("VST (processBlock)");
    meter.setValues(50.0f, 75.0f, "avg 50.0%  max 75.0%");
    EXPECT_EQ(meter.getText(), "avg 50.0%  max 75.0%");

    const auto image = renderComponent(meter, 632, 24);
    saveArtefact(image, "LoadBar-half");

    const auto bar = LoadBar::barAreaOf({0, 0, 632, 24});
    // In a 180 px bar, an average of 50 fills up to x 90, so offset 80 is filled and 100 is empty.
    // A maximum of 75 puts the mark at 135.
    ASSERT_EQ(bar, juce::Rectangle<int>(110, 5, 180, 14));
    const auto y = bar.getCentreY();
    EXPECT_EQ(image.getPixelAt(bar.getX() + 10, y), juce::Colour(0xff55d28a)) << "filled";
    EXPECT_EQ(image.getPixelAt(bar.getX() + 80, y), juce::Colour(0xff55d28a)) << "filled up to half";
    EXPECT_EQ(image.getPixelAt(bar.getX() + 100, y), juce::Colour(0xff111111)) << "empty past half";
    EXPECT_EQ(image.getPixelAt(bar.getX() + 135, y), juce::Colour(0xffe0e0e0)) << "the mark at 75 %";
    // Two pixels above the bar stay transparent, inside the 5 px margin.
    EXPECT_EQ(image.getPixelAt(bar.getX() + 10, bar.getY() - 2), juce::Colour(0x00000000)) << "5 px margin";
    EXPECT_LE(closestPixel(image, {0, 0, 110, 24}, juce::Colour(0xffe0e0e0)), textTolerance) << "title";
    EXPECT_LE(closestPixel(image, {298, 0, 334, 24}, juce::Colour(0xff9a9a9a)), textTolerance) << "text";

    // Beyond 100 % the bar is full and red, the mark at its right end.
    meter.setValues(150.0f, 400.0f, "");
    const auto over = renderComponent(meter, 632, 24);
    // An average of 150 is shown as a full red bar, and the mark for 400 sits on the bar's last
    // pixel.
    EXPECT_EQ(over.getPixelAt(bar.getRight() - 5, y), juce::Colour(0xffff4d4d));
    EXPECT_EQ(over.getPixelAt(bar.getRight() - 1, y), juce::Colour(0xffe0e0e0));
}
