#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** The Performance tab's content: the row of controls at the top and the graphs stacked below it.

    The controls are public so that the session page can connect them to the statistics and the latency
    measurement; the graphs are added by whoever owns them, top to bottom. Message thread. */
class PerformancePanel : public juce::Component
{
public:
    PerformancePanel();

    /** Stacks `graph` below the ones added before; the panel shows it but does not own it. */
    void addGraph(juce::Component& graph);

    void resized() override;

    juce::ComboBox timeSpanChooser; // ids are the window in seconds: 60, 300, 600
    juce::TextButton measureLatencyButton;
    juce::ToggleButton measureEvery10sSwitch;
    juce::TextButton clearGraphsButton;
    juce::Label latencyLabel;

private:
    std::vector<juce::Component*> graphs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PerformancePanel)
};
