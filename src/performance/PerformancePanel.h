#pragma once
#include "analysis/LatencyResult.h"
#include "performance/PerformanceGraphs.h"
#include "performance/PerformanceMonitor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The Performance tab: a row of controls (time span, "Measure the latency now", "Measure every 10 s", "Clear
    graphs", the latency text) above the four graphs, a view of the statistics and latency measurements made
    elsewhere.

    The time span and "Clear graphs" act on the graphs here; measuring the latency, once or every 10 s, is
    asked for through `onMeasureLatency` and `onPeriodicLatency`. Message thread. */
class PerformancePanel : public juce::Component
{
public:
    PerformancePanel();

    /** Called by the button "Measure the latency now". */
    std::function<void()> onMeasureLatency;

    /** Called by the switch "Measure every 10 s" with its new state. */
    std::function<void(bool on)> onPeriodicLatency;

    /** Shows one statistics update: points, markers and figures of the graphs. */
    void show(const PerformanceInputs& inputs, const PerformanceOutcome& outcome)
    {
        addToGraphs(graphs, inputs, outcome);
    }

    /** Shows a latency measurement taken `seconds` after the session became ready: a point on the measured
        series when it succeeded, and the latency text. */
    void showLatency(const LatencyResult& result, double seconds, int reportedSamples, double sampleRate);

    PerformanceGraphs& getGraphs() { return graphs; }

    void resized() override;

    juce::ComboBox timeSpanChooser; // ids are the window in seconds: 60, 300, 600
    juce::TextButton measureLatencyButton;
    juce::ToggleButton measureEvery10sSwitch;
    juce::TextButton clearGraphsButton;
    juce::Label latencyLabel;

private:
    PerformanceGraphs graphs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PerformancePanel)
};
