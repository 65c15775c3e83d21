/*
 * Draws one direction's table of accepted formats: a title with the count, a header strip with one
 * column per speaker bit, and a ListBox with one row per category heading or format. setProbe
 * rebuilds content from the layout results through buildSpeakerTableContent, then the list box
 * calls getNumRows and paintListBoxItem. Column x positions depend on how many speaker columns
 * there are. Header and rows both take them from geometry() so they stay aligned.
 */
#include "channels/SpeakerTable.h"

#include "channels/ChannelFindings.h"
#include "channels/SpeakerBits.h"
#include "look/LanguageTable.h"
#include "look/ListBoxStyle.h"
#include "look/Palette.h"

#include <algorithm>

namespace
{
// Fixed x positions and widths of the name and count columns; speaker cells start at x 204.
constexpr int nameX = 12;
constexpr int nameWidth = 150;
constexpr int countX = 162;
constexpr int countWidth = 36;
constexpr int firstSpeakerX = 204;
// These offsets are added to the speaker columns' total width in geometry, so the text and
// "Accepted as" columns move right as columns are added.
constexpr int textOffset = 212;
constexpr int acceptedOffset = 332;
constexpr int textHeaderWidth = 120;
constexpr int textWidth = 220;
constexpr int acceptedWidth = 130;
constexpr int titleHeight = 20;

constexpr juce::uint32 headerStrip = 0xff2a2a2a;
constexpr juce::uint32 categoryBand = 0xff2f2f2f;
constexpr juce::uint32 emptyCell = 0xff262626;
constexpr juce::uint32 cellNumber = 0xff0c2a16;
} // namespace

SpeakerTable::SpeakerTable(int tableDirection) : direction(tableDirection)
{
    // The table is its own list box model; the destructor clears the model before the members are
    // destroyed.
    listBox.setModel(this);
    ListBoxStyle::apply(listBox, rowHeight);
    addAndMakeVisible(listBox);
}

SpeakerTable::~SpeakerTable()
{
    // The list box no longer points at this object while the rest of the table is torn down.
    listBox.setModel(nullptr);
}

void SpeakerTable::setProbe(const ChannelFindings& probe)
{
    // Replaces all rows and columns at once; updateContent makes the list box read getNumRows
    // again.
    content = buildSpeakerTableContent(probe.layoutResults, direction);
    listBox.updateContent();
    repaint();
    listBox.repaint();
}

// Counts format rows only, since category headings are not answers.
int SpeakerTable::countFormatRows() const
{
    return static_cast<int>(std::count_if(content.rows.begin(), content.rows.end(),
                                          [](const SpeakerRow& row) { return !row.isHeader; }));
}

// Shares out the width left after 476 px of fixed columns, taking at least 100 px, then clamps to
// 18..34. Example: width 1000 with 20 columns gives (1000 - 476) / 20 = 26. With no columns the
// width is 30.
int SpeakerTable::cellWidthFor(int tableWidth, int numColumns)
{
    if (numColumns == 0)
        return 30;

    return juce::jlimit(18, 34, std::max(tableWidth - 476, 100) / numColumns);
}

// Example: 20 columns of 26 px put the text column at 520 + 212 = 732 and "Accepted as" at 520 +
// 332 = 852.
SpeakerTable::Geometry SpeakerTable::geometry() const
{
    const auto k = static_cast<int>(content.columns.size());
    const auto s = cellWidthFor(getWidth(), k);
    return {s, k * s + textOffset, k * s + acceptedOffset};
}

void SpeakerTable::paint(juce::Graphics& g)
{
    const auto geo = geometry();
    const auto dim = juce::Colour(Palette::label);

    g.setColour(juce::Colour(Palette::heading));
    g.setFont(uiFont(13.0f, juce::Font::bold));
    g.drawText(tr(direction == inputDirection ? "Input" : "Output"), 4, 0, 300, titleHeight,
               juce::Justification::centredLeft);

    g.setColour(dim);
    g.setFont(uiFont(11.0f));
    g.drawText(juce::String(countFormatRows()) + " " + tr("formats answered OK"), 120, 0, 300, titleHeight,
               juce::Justification::centredLeft);

    // The strip fills the space between the title and headerHeight, where resized starts the list
    // box, so the strip sits directly over the rows.
    const auto stripHeight = headerHeight - titleHeight;
    g.setColour(juce::Colour(headerStrip));
    g.fillRect(0, titleHeight, getWidth(), stripHeight);

    const auto bold11 = uiFont(11.0f, juce::Font::bold);
    g.setFont(bold11);
    g.setColour(juce::Colour(Palette::orange));
    g.drawText(tr("Format (estimated)"), nameX, titleHeight, nameWidth, stripHeight,
               juce::Justification::centredLeft);

    g.setColour(dim);
    g.drawText("ch", countX, titleHeight, countWidth, stripHeight, juce::Justification::centred);

    // Cells of 25 px or less get a smaller font so the longer labels fit.
    g.setFont(geo.cellWidth > 25 ? bold11 : uiFont(9.5f, juce::Font::bold));

    for (size_t i = 0; i < content.columns.size(); ++i)
        g.drawText(speakerLabelOf(content.columns[i]), firstSpeakerX + geo.cellWidth * static_cast<int>(i),
                   titleHeight, geo.cellWidth, stripHeight, juce::Justification::centred);

    g.setFont(bold11);
    g.drawText(tr("Discrete / ambisonic"), geo.textX, titleHeight, textHeaderWidth, stripHeight,
               juce::Justification::centredLeft);
    g.drawText(tr("Accepted as"), geo.acceptedX, titleHeight, acceptedWidth, stripHeight,
               juce::Justification::centredLeft);
}

void SpeakerTable::resized()
{
    listBox.setBounds(getLocalBounds().withTrimmedTop(headerHeight));
}

int SpeakerTable::getNumRows()
{
    return static_cast<int>(content.rows.size());
}

void SpeakerTable::paintListBoxItem(int rowNumber, juce::Graphics& g, int width, int height, bool)
{
    // Row numbers outside content draw nothing.
    if (rowNumber < 0 || rowNumber >= getNumRows())
        return;

    const auto& row = content.rows[static_cast<size_t>(rowNumber)];

    if (row.isHeader)
    {
        g.fillAll(juce::Colour(categoryBand));
        g.setColour(juce::Colour(Palette::heading));
        g.setFont(uiFont(12.0f, juce::Font::bold));
        g.drawText(tr(row.heading), 10, 0, width - 20, height, juce::Justification::centredLeft);
        return;
    }

    // Striping uses the list index, so heading rows count toward the alternation.
    if (rowNumber % 2 == 1)
        g.fillAll(juce::Colour(ListBoxStyle::stripe));

    paintFormatRow(row, g, height);
}

void SpeakerTable::paintFormatRow(const SpeakerRow& row, juce::Graphics& g, int height) const
{
    const auto geo = geometry();
    const auto dim = juce::Colour(Palette::label);

    // The catalogue's name for the speaker combination, not one the plug-in reported: orange, untranslated.
    g.setColour(juce::Colour(Palette::orange));
    g.setFont(uiFont(12.0f));
    g.drawText(row.name, nameX, 0, nameWidth, height, juce::Justification::centredLeft);

    g.setColour(dim);
    g.drawText(juce::String(row.channels.size()), countX, 0, countWidth, height,
               juce::Justification::centred);

    // When unpositionedSetText returns text, it takes the place of the speaker cells for this row.
    if (const auto text = unpositionedSetText(row.channels); text.isNotEmpty())
    {
        g.setColour(juce::Colour(Palette::text));
        g.setFont(uiFont(11.5f));
        g.drawText(text, geo.textX, 0, textWidth, height, juce::Justification::centredLeft);
    }
    else
    {
        g.setFont(uiFont(11.0f, juce::Font::bold));

        for (size_t i = 0; i < content.columns.size(); ++i)
        {
            // Uses the same x as the header label for column i, inset by 1 px on each side.
            const juce::Rectangle<int> cell(firstSpeakerX + geo.cellWidth * static_cast<int>(i) + 1, 1,
                                            geo.cellWidth - 2, std::max(height - 2, 0));
            // 0 means the format has no channel at that speaker; any other value is drawn as a
            // number in a green cell.
            const auto channel = vstChannelNumberOf(row.channels, content.columns[i]);

            if (channel == 0)
            {
                g.setColour(juce::Colour(emptyCell));
                g.fillRect(cell);
                continue;
            }

            g.setColour(juce::Colour(Palette::green).withAlpha(0.85f));
            g.fillRect(cell);
            g.setColour(juce::Colour(cellNumber));
            g.drawText(juce::String(channel), cell, juce::Justification::centred);
        }
    }

    g.setColour(dim);
    g.setFont(uiFont(11.0f));
    // acceptedAs is drawn as stored, without translation.
    g.drawText(row.acceptedAs, geo.acceptedX, 0, acceptedWidth, height, juce::Justification::centredLeft);
}
