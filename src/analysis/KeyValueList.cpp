/*
 * Shows InfoRow lines in a ListBox that uses this component as its model. setRows replaces the
 * rows, and painting and tooltips read them by row index.
 */
#include "analysis/KeyValueList.h"

#include "look/LanguageTable.h"
#include "look/ListBoxStyle.h"
#include "look/Palette.h"

namespace
{
constexpr int keyValueRowHeight = 22;
constexpr juce::uint32 headingBand = 0xff2f2f2f;
} // namespace

KeyValueList::KeyValueList()
{
    listBox.setModel(this);
    ListBoxStyle::apply(listBox, keyValueRowHeight);
    addAndMakeVisible(listBox);
}

KeyValueList::~KeyValueList()
{
    // Cleared here because the list box, destroyed after this body, must not call back into this
    // model.
    listBox.setModel(nullptr);
}

void KeyValueList::setRows(std::vector<InfoRow> newRows)
{
    rows = std::move(newRows);
    // Makes the list box ask getNumRows again and redraw its rows.
    listBox.updateContent();
    repaint();
}

int KeyValueList::getNumRows()
{
    return static_cast<int>(rows.size());
}

juce::uint32 KeyValueList::colourOfKind(int kind)
{
    switch (kind)
    {
    case InfoRow::warning:
        return Palette::orange;
    case InfoRow::passed:
        return Palette::green;
    case InfoRow::failed:
        return Palette::red;
    default:
        // Plain rows, heading rows and any unknown kind use the normal text colour.
        return Palette::text;
    }
}

void KeyValueList::paintListBoxItem(int rowNumber, juce::Graphics& g, int width, int height, bool)
{
    if (rowNumber < 0 || rowNumber >= getNumRows())
        return;

    const auto& row = rows[static_cast<size_t>(rowNumber)];

    // A heading draws only its key, across a full-width band, and skips the stripe.
    if (row.kind == InfoRow::heading)
    {
        g.fillAll(juce::Colour(headingBand));
        g.setColour(juce::Colour(Palette::heading));
        g.setFont(uiFont(13.5f, juce::Font::bold));
        g.drawText(row.key, 10, 0, width - 20, height, juce::Justification::centredLeft, true);
        return;
    }

    if (rowNumber % 2 == 1)
        g.fillAll(juce::Colour(ListBoxStyle::stripe));

    g.setFont(uiFont(12.5f));
    g.setColour(juce::Colour(Palette::label));
    g.drawText(row.key, 14, 0, 250, height, juce::Justification::centredLeft, true);
    g.setColour(juce::Colour(colourOfKind(row.kind)));
    // Drawn on one line at a minimum scale of 1, so a long value is cut off rather than shrunk;
    // the tooltip shows it whole.
    g.drawFittedText(row.value, 270, 0, width - 280, height, juce::Justification::centredLeft, 1, 1.0f);
}

juce::String KeyValueList::getTooltipForRow(int rowNumber)
{
    if (rowNumber < 0 || rowNumber >= getNumRows())
        return {};

    return rows[static_cast<size_t>(rowNumber)].value;
}

void KeyValueList::resized()
{
    listBox.setBounds(getLocalBounds());
}
