#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

struct ChannelFindings;

/** The IN x OUT grid of the Channels tab: the matrix formats as rows (IN) and columns (OUT, names reading
    upwards), a green cell for every pair the plug-in accepted. Paints no background of its own. Message
    thread. */
class InOutMatrixView : public juce::Component
{
public:
    /** Shows the finished probe, which must outlive this view; null shows only the title. */
    void setProbe(const ChannelFindings* finishedProbe);

    /** The side of one cell for a view of that size showing that many formats. */
    static int cellSizeFor(int width, int height, int numFormats);

    void paint(juce::Graphics& g) override;

    /** The column names end on this line, just above the first row. */
    static constexpr int namesBaseline = 124;

private:
    const ChannelFindings* probe = nullptr;
};
