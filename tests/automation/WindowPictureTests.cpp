/*
 * Checks that windowPicture captures a component at its own size and leaves out a tooltip window
 * shown over it. A plain snapshot of the same page is taken first to prove the tooltip would
 * otherwise appear.
 */
#include "automation/WindowPicture.h"

#include <gtest/gtest.h>

namespace
{
struct BlackPage : juce::Component
{
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::black); }
};

int pixelsThatAreNotBlack(const juce::Image& image)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += image.getPixelAt(x, y).getARGB() != juce::Colours::black.getARGB() ? 1 : 0;
    return count;
}
} // namespace

TEST(WindowPicture, KeepsThePageAndLeavesOutATooltipShownOverIt)
{
    BlackPage page;
    page.setSize(400, 200);
    // A delay of 0 and an explicit displayTip show the tip at once, without waiting for the mouse.
    juce::TooltipWindow tooltips(&page, 0);
    tooltips.displayTip(page.localPointToGlobal(juce::Point<int>(40, 40)),
                        "the tip of the row under the pointer");
    ASSERT_TRUE(tooltips.isVisible());
    // Without the rule the tooltip is in the picture.
    EXPECT_GT(pixelsThatAreNotBlack(page.createComponentSnapshot(page.getLocalBounds(), true, 1.0f)), 100);

    const auto picture = windowPicture(page);
    EXPECT_EQ(picture.getBounds(), page.getLocalBounds());
    EXPECT_EQ(pixelsThatAreNotBlack(picture), 0);
}
