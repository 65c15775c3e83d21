/*
 * Tests KeyValueList: the row count and tooltips follow only the rows last given to setRows, and
 * row numbers outside them give an empty tooltip. The list box is checked for its fixed styling
 * and for filling the whole component. Painting is checked on a rendered image against the rows it
 * was given. A separate image of one row proves that row numbers outside the list paint nothing. A
 * long value is proven cut at the right rather than squeezed.
 */
#include "analysis/KeyValueList.h"

#include "analysis/InfoImageChecks.h"

#include <gtest/gtest.h>

namespace
{
// Seven rows that use every InfoRow kind, two headings and a plain row with an empty value among
// them.
std::vector<InfoRow> oneRowOfEveryKind()
{
    return {
        {"Plug-in", {}, InfoRow::heading},
        {"Name", "Fixture Gain", InfoRow::plain},
        {"!", "Reports a latency of 64 samples.", InfoRow::warning},
        {"48000 Hz", "OK   prepare 0.1 ms   process avg 2 us / max 3 us   latency 0 smp   ok",
         InfoRow::passed},
        {"22050 Hz", "FAILED   prepare 0.1 ms   process avg 2 us / max 3 us   latency 0 smp   NaN",
         InfoRow::failed},
        {"Notes", {}, InfoRow::heading},
        {"(no audio buses)", {}, InfoRow::plain},
    };
}
} // namespace

TEST(KeyValueList, ShowsTheLastRowsGivenWithTheirValuesAsTooltips)
{
    KeyValueList list;
    EXPECT_EQ(list.getNumRows(), 0);
    // An empty list still answers row 0 with an empty tooltip.
    EXPECT_EQ(list.getTooltipForRow(0), "");

    list.setRows(oneRowOfEveryKind());
    EXPECT_EQ(list.getNumRows(), 7);
    EXPECT_EQ(list.getTooltipForRow(1), "Fixture Gain");
    // A heading's empty value gives an empty tooltip, as rows -1 and 7, one past the last of the
    // seven, do.
    EXPECT_EQ(list.getTooltipForRow(0), "");
    EXPECT_EQ(list.getTooltipForRow(-1), "");
    EXPECT_EQ(list.getTooltipForRow(7), "");

    // A second setRows replaces the earlier rows rather than adding to them.
    list.setRows({{"Plug-in", {}, InfoRow::heading}, {"Name", "Other", InfoRow::plain}});
    EXPECT_EQ(list.getNumRows(), 2);
    EXPECT_EQ(list.getTooltipForRow(1), "Other");
    EXPECT_EQ(list.getTooltipForRow(2), "");

    auto& box = list.getListBox();
    EXPECT_EQ(box.getRowHeight(), 22);
    EXPECT_EQ(box.getOutlineThickness(), 1);
    EXPECT_EQ(box.findColour(juce::ListBox::backgroundColourId), juce::Colour(0xff1e1e1e));
    EXPECT_EQ(box.findColour(juce::ListBox::outlineColourId), juce::Colour(0xff444444));

    list.setSize(640, 300);
    EXPECT_EQ(box.getBounds(), list.getLocalBounds());
}

TEST(KeyValueList, PaintsEveryKindInItsColour)
{
    KeyValueList list;
    const auto rows = oneRowOfEveryKind();
    list.setRows(rows);
    // The height is the 1-pixel outline above and below plus 22 pixels per row: 2 + 22 * 7 = 156
    // for these rows.
    const auto image = renderComponent(list, 700, 2 + 22 * static_cast<int>(rows.size()));
    saveArtefact(image, "KeyValueList-kinds");

    expectInfoRowsPainted(image, rows);

    // A row number outside the list paints nothing.
    juce::Image row(juce::Image::ARGB, 700, 22, true);
    juce::Graphics g(row);
    // Row 7 is one past the last row and -1 is below the first; both must leave the transparent
    // image untouched.
    list.paintListBoxItem(7, g, 700, 22, false);
    list.paintListBoxItem(-1, g, 700, 22, false);
    EXPECT_EQ(countMarkedPixels(row, row.getBounds(), juce::Colours::transparentBlack), 0);
}

TEST(KeyValueList, LongValuesStayOnOneLineAtFullWidth)
{
    // An overlong value is cut at the right, not squeezed: its start looks the same as that of a short one.
    const juce::String start = "FAILED   prepare 0.1 ms   process avg";
    KeyValueList shortList, longList;
    shortList.setRows({{"Key", start, InfoRow::failed}});
    longList.setRows({{"Key", start + juce::String::repeatedString(" and more", 40), InfoRow::failed}});

    const auto shortImage = renderComponent(shortList, 600, 24);
    const auto longImage = renderComponent(longList, 600, 24);
    // The area lies inside the single row, between the 1-pixel outlines at y 0 and y 23, so it
    // shows the row's text and background only.
    const juce::Rectangle<int> startArea(271, 1, 150, 22);

    // ASSERT stops at the first differing pixel and reports its coordinates, so one squeezed glyph
    // does not flood the log.
    for (int y = startArea.getY(); y < startArea.getBottom(); ++y)
        for (int x = startArea.getX(); x < startArea.getRight(); ++x)
            ASSERT_EQ(shortImage.getPixelAt(x, y), longImage.getPixelAt(x, y)) << x << ", " << y;
}
