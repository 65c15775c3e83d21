#pragma once
#include "channels/InOutMatrixView.h"
#include "channels/SpeakerTable.h"

#include <juce_gui_basics/juce_gui_basics.h>

struct ChannelFindings;

/** The Channels tab: the input and output speaker tables, or the IN x OUT grid, switched by two buttons,
    with the legend beside them. Empty until the probe has finished. Message thread. */
class ChannelsPanel : public juce::Component
{
public:
    ChannelsPanel();

    /** Fills both tables and the grid from the finished probe, which must outlive the panel. */
    void setProbe(const ChannelFindings& finishedProbe);

    /** Shows the two tables (true) or the grid (false) and lights the matching view button, as a click on it
        does. */
    void showSpeakerTables(bool tables);

    SpeakerTable& getInputTable() { return inputTable; }
    SpeakerTable& getOutputTable() { return outputTable; }
    InOutMatrixView& getMatrixView() { return matrixView; }
    juce::TextButton& getSpeakersButton() { return speakersButton; }
    juce::TextButton& getCombinationsButton() { return combinationsButton; }
    juce::Label& getLegend() { return legend; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    SpeakerTable inputTable{inputDirection};
    SpeakerTable outputTable{outputDirection};
    InOutMatrixView matrixView;
    juce::TextButton speakersButton;
    juce::TextButton combinationsButton;
    juce::Label legend;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ChannelsPanel)
};
