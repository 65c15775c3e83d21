#pragma once
#include "analysis/InfoRow.h"
#include "analysis/KeyValueList.h"
#include "look/Palette.h"
#include "support/ImageChecks.h"

#include <gtest/gtest.h>

/** Checks a KeyValueList painted at the image's size with its first row at the top: the band of every row
    (heading, stripe or plain), the heading colour of headings, the dim key and the kind's colour in the
    value column of every other row. */
inline void expectInfoRowsPainted(const juce::Image& image, const std::vector<InfoRow>& rows)
{
    constexpr int rowHeight = 22;
    constexpr int outline = 1;
    const auto plainBand = juce::Colour(Palette::background);
    const auto stripeBand = blended(Palette::background, juce::Colour(0x0cffffff));

    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto top = outline + rowHeight * static_cast<int>(i);

        if (top + rowHeight > image.getHeight() - outline)
            break;

        const auto& row = rows[i];
        SCOPED_TRACE("row " + juce::String(static_cast<int>(i)) + " " + row.key);
        const auto band = row.kind == InfoRow::heading ? juce::Colour(0xff2f2f2f)
                          : i % 2 == 1                 ? stripeBand
                                                       : plainBand;
        EXPECT_LE(colourDistance(image.getPixelAt(outline + 3, top + 2), band), 2);

        if (row.kind == InfoRow::heading)
        {
            EXPECT_LE(
                closestPixel(image, {outline + 10, top, 400, rowHeight}, juce::Colour(Palette::heading)),
                textTolerance);
            continue;
        }

        if (row.key.isNotEmpty())
        {
            EXPECT_LE(closestPixel(image, {outline + 14, top, 250, rowHeight}, juce::Colour(Palette::label)),
                      textTolerance);
        }

        if (row.value.isNotEmpty())
        {
            const juce::Rectangle<int> valueArea(outline + 270, top, image.getWidth() - 282, rowHeight);
            EXPECT_LE(closestPixel(image, valueArea, juce::Colour(KeyValueList::colourOfKind(row.kind))),
                      textTolerance)
                << row.value;
        }
    }
}
