/*
 * Paints the IN x OUT grid from findings it only points to: column names rotated to read upwards,
 * row names on the left, and one square per input/output pair. The layout uses fixed pixel offsets
 * plus a cell size computed from the view's size and the number of formats. Nothing is cached, so
 * every paint reads the matrix afresh.
 */
#include "channels/InOutMatrixView.h"

#include "channels/ChannelFindings.h"
#include "look/LanguageTable.h"
#include "look/Palette.h"

namespace
{
// The grid starts at x 138, right of the 124 px row-name column at x 8. Rows start at y 129, just
// below the column-name baseline at 124.
constexpr int gridLeft = 138;
constexpr int firstRowY = 129;
constexpr int columnNameLength = 92;
constexpr int rowNameX = 8;
constexpr int rowNameWidth = 124;
// Fill for pairs the plug-in refused.
constexpr juce::uint32 refusedCell = 0xff2a2a2a;
} // namespace

void InOutMatrixView::setProbe(const ChannelFindings* finishedProbe)
{
    probe = finishedProbe;
    repaint();
}

// Clamped to 10..24 px. Example: a 600 x 500 view with 23 formats gives min(370 / 23, 450 / 23) =
// min(16, 19) = 16. A count of zero or less is treated as one, so nothing divides by zero.
int InOutMatrixView::cellSizeFor(int width, int height, int numFormats)
{
    const auto n = std::max(numFormats, 1);
    return juce::jlimit(10, 24, std::min((height - 130) / n, (width - 150) / n));
}

void InOutMatrixView::paint(juce::Graphics& g)
{
    g.setColour(juce::Colour(Palette::heading));
    g.setFont(uiFont(13.0f, juce::Font::bold));
    g.drawText(tr("IN (row) x OUT (column) combinations"), 8, 4, getWidth() - 16, 18,
               juce::Justification::centredLeft);

    // Until findings with a matrix arrive, only the title is drawn.
    if (probe == nullptr || probe->matrix.empty())
        return;

    const auto& formats = probe->matrixFormats;
    const auto n = static_cast<int>(formats.size());
    const auto c = cellSizeFor(getWidth(), getHeight(), n);

    g.setFont(uiFont(10.5f));
    g.setColour(juce::Colour(Palette::label));

    for (int i = 0; i < n; ++i)
    {
        // Drawn along the line y = namesBaseline and turned about its start, so the name reads upwards and
        // ends just above its column.
        const auto x = gridLeft + c / 2 + c * i;
        // The saved state drops the rotation at the end of each pass, so the next name and the
        // rows below are drawn unrotated.
        juce::Graphics::ScopedSaveState state(g);
        g.addTransform(juce::AffineTransform::rotation(
            -juce::MathConstants<float>::halfPi, static_cast<float>(x), static_cast<float>(namesBaseline)));
        // After the rotation, the box's width runs upward from namesBaseline, so the left-aligned
        // name climbs up to 92 px and its height c is centred on the column.
        g.drawText(formats[static_cast<size_t>(i)].name, x, namesBaseline - c / 2, columnNameLength, c,
                   juce::Justification::centredLeft);
    }

    const auto green = juce::Colour(Palette::green).withAlpha(0.85f);

    // Both loops also stop at the matrix's own size, so a matrix smaller than the format list
    // leaves cells unpainted instead of reading past its end.
    for (int r = 0; r < n && r < static_cast<int>(probe->matrix.size()); ++r)
    {
        // Example: with c = 16, row 2 starts at y 129 + 32 = 161.
        const auto y = firstRowY + c * r;
        const auto& row = probe->matrix[static_cast<size_t>(r)];

        g.setColour(juce::Colour(Palette::label));
        g.drawText(formats[static_cast<size_t>(r)].name, rowNameX, y - 1, rowNameWidth, c,
                   juce::Justification::centredRight);

        for (int j = 0; j < n && j < static_cast<int>(row.size()); ++j)
        {
            g.setColour(row[static_cast<size_t>(j)] ? green : juce::Colour(refusedCell));
            // Each square is c - 2 wide with a 1 px inset, which leaves a 2 px gap between
            // neighbours.
            g.fillRect(gridLeft + 1 + c * j, y, c - 2, c - 2);
        }
    }
}
