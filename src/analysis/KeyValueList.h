#pragma once
#include "analysis/InfoRow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** The Info tab: the report rows as a two-column list, headings as bands, values coloured by their kind; a
    row's tooltip is its whole value. Message thread. */
class KeyValueList : public juce::Component, public juce::ListBoxModel
{
public:
    KeyValueList();
    ~KeyValueList() override;

    /** Shows these rows instead of the previous ones. */
    void setRows(std::vector<InfoRow> rows);

    juce::ListBox& getListBox() { return listBox; }
    const std::vector<InfoRow>& getRows() const { return rows; }

    int getNumRows() override;
    void paintListBoxItem(int rowNumber, juce::Graphics& g, int width, int height,
                          bool rowIsSelected) override;
    juce::String getTooltipForRow(int rowNumber) override;

    void resized() override;

    /** The colour of a value of that kind (ARGB). */
    static juce::uint32 colourOfKind(int kind);

private:
    juce::ListBox listBox;
    std::vector<InfoRow> rows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(KeyValueList)
};
