#pragma once
#include "channels/SpeakerTableContent.h"

#include <juce_gui_basics/juce_gui_basics.h>

struct ChannelFindings;

/** One of the two tables of the Channels tab: a row per format the plug-in accepted on its input (or
    output) side, a column per VST3 speaker, each cell the VST3 channel number of that speaker. The top 44
    pixels hold the title and the column header; the list fills the rest. Message thread. */
class SpeakerTable : public juce::Component, public juce::ListBoxModel
{
public:
    /** `direction` is inputDirection or outputDirection. Empty until setProbe. */
    explicit SpeakerTable(int direction);
    ~SpeakerTable() override;

    /** Shows the layout answers of the finished probe (called once per session). */
    void setProbe(const ChannelFindings& probe);

    int getDirection() const { return direction; }
    const std::vector<SpeakerRow>& getRows() const { return content.rows; }
    const std::vector<int>& getColumns() const { return content.columns; }
    int countFormatRows() const;

    /** The width of one speaker column for a table that wide with that many speaker columns. */
    static int cellWidthFor(int tableWidth, int numColumns);

    void paint(juce::Graphics& g) override;
    void resized() override;
    int getNumRows() override;
    void paintListBoxItem(int rowNumber, juce::Graphics& g, int width, int height,
                          bool rowIsSelected) override;

    static constexpr int headerHeight = 44;
    static constexpr int rowHeight = 21;

private:
    // Where the columns after the speaker columns start, for the current width.
    struct Geometry
    {
        int cellWidth;
        int textX;     // "Discrete / ambisonic"
        int acceptedX; // "Accepted as"
    };

    Geometry geometry() const;
    void paintFormatRow(const SpeakerRow& row, juce::Graphics& g, int height) const;

    const int direction;
    juce::ListBox listBox;
    SpeakerTableContent content;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SpeakerTable)
};
