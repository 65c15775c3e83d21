#pragma once
#include "analysis/LatencyResult.h"
#include "performance/PerformanceGraphs.h"
#include "performance/PerformanceMonitor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The Performance tab: a row of controls (time span, "Measure the latency now", "Measure every 10 s", "Clear
    graphs", the latency text) above the four graphs, and the statistics that feed them.

    The time span and "Clear graphs" act on the graphs here; measuring the latency is the session's, which
    sets `onMeasureLatency` and asks `periodicLatencyDue` on its timer ticks. Message thread. */
class PerformancePanel : public juce::Component
{
public:
    static constexpr double latencyPeriodMs = 10000.0;

    PerformancePanel();

    /** Called by the button "Measure the latency now". */
    std::function<void()> onMeasureLatency;

    /** One statistics update: points, markers and figures of the graphs, and what the page shows elsewhere.
     */
    PerformanceOutcome update(const PerformanceInputs& inputs) { return monitor.update(inputs, graphs); }

    /** Shows a latency measurement taken `seconds` after the session became ready: a point on the measured
        series when it succeeded, and the latency text. */
    void showLatency(const LatencyResult& result, double seconds, int reportedSamples, double sampleRate);

    /** True when "Measure every 10 s" is on and more than 10 s have passed since the last periodic
        measurement (the first one is due at once); then `nowMs` counts as the time of that measurement. */
    bool periodicLatencyDue(double nowMs);

    PerformanceGraphs& getGraphs() { return graphs; }
    const PerfStats& getStats() const { return monitor.getStats(); }

    void resized() override;

    juce::ComboBox timeSpanChooser; // ids are the window in seconds: 60, 300, 600
    juce::TextButton measureLatencyButton;
    juce::ToggleButton measureEvery10sSwitch;
    juce::TextButton clearGraphsButton;
    juce::Label latencyLabel;

private:
    PerformanceGraphs graphs;
    PerformanceMonitor monitor;
    double lastPeriodicLatencyMs = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PerformancePanel)
};
