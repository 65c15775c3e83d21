/*
 * Builds the Performance tab's control row and graph stack, and wires up its controls. The time
 * span and "Clear graphs" act on the graphs directly. The two latency controls only call the
 * owner's callbacks, and do nothing while none is set. `showLatency` plots a successful
 * measurement and sets the latency text in every case. `resized` places the row and divides the
 * rest of the height among the graphs.
 */
#include "performance/PerformancePanel.h"

#include "analysis/LatencyTexts.h"
#include "look/LanguageTable.h"
#include "look/Palette.h"

PerformancePanel::PerformancePanel()
{
    // Item ids are the window lengths in seconds, so `onChange` passes the selected id straight to
    // `setWindow`.
    timeSpanChooser.addItem(tr("Last 1 min"), 60);
    timeSpanChooser.addItem(tr("Last 5 min"), 300);
    timeSpanChooser.addItem(tr("Last 10 min"), 600);
    // Selected without notification, so setting the initial choice does not call `setWindow`.
    timeSpanChooser.setSelectedId(60, juce::dontSendNotification);
    timeSpanChooser.onChange = [this] { graphs.setWindow(timeSpanChooser.getSelectedId()); };

    measureLatencyButton.setButtonText(tr("Measure the latency now"));
    measureLatencyButton.onClick = [this]
    {
        if (onMeasureLatency)
            onMeasureLatency();
    };

    measureEvery10sSwitch.setButtonText(tr("Measure every 10 s"));
    measureEvery10sSwitch.onClick = [this]
    {
        if (onPeriodicLatency)
            onPeriodicLatency(measureEvery10sSwitch.getToggleState());
    };
    clearGraphsButton.setButtonText(tr("Clear graphs"));
    clearGraphsButton.onClick = [this] { graphs.clear(); };

    latencyLabel.setFont(uiFont(12.0f, juce::Font::plain));
    latencyLabel.setColour(juce::Label::textColourId, juce::Colour(Palette::label));

    for (auto* control :
         std::initializer_list<juce::Component*>{&timeSpanChooser, &measureLatencyButton,
                                                 &measureEvery10sSwitch, &clearGraphsButton, &latencyLabel})
        addAndMakeVisible(control);

    for (auto* graph : graphs.all())
        addAndMakeVisible(graph);
}

void PerformancePanel::showLatency(const LatencyResult& result, double seconds, int reportedSamples,
                                   double sampleRate)
{
    // A failed measurement adds no point; only the latency graph changed, so only it is repainted.
    if (result.ok)
    {
        graphs.latency.addPoint(PerformanceGraphs::measuredLatency, seconds,
                                static_cast<float>(latencyMilliseconds(result.measuredSamples, sampleRate)));
        graphs.latency.repaint();
    }

    latencyLabel.setText(latencyLabelText(result, reportedSamples, sampleRate), juce::dontSendNotification);
}

void PerformancePanel::resized()
{
    auto area = getLocalBounds().reduced(6);

    auto row = area.removeFromTop(30);
    timeSpanChooser.setBounds(row.removeFromLeft(130));
    row.removeFromLeft(8);
    measureLatencyButton.setBounds(row.removeFromLeft(190));
    row.removeFromLeft(8);
    measureEvery10sSwitch.setBounds(row.removeFromLeft(160));
    row.removeFromLeft(8);
    clearGraphsButton.setBounds(row.removeFromLeft(110));
    row.removeFromLeft(10);
    latencyLabel.setBounds(row);

    // Each graph gets a quarter of the height below the row; the last one takes whatever is left.
    const auto graphHeight = area.getHeight() / 4;
    const auto stack = graphs.all();

    // Example: four graphs in an area 403 high get 100, 100 and 100, and the last takes 103,
    // absorbing the rounding remainder.
    for (size_t i = 0; i < stack.size(); ++i)
    {
        auto slot = i + 1 < stack.size() ? area.removeFromTop(graphHeight) : area;
        // 3 pixels off the top and bottom of each slot leave a 6-pixel gap between neighbouring
        // graphs.
        stack[i]->setBounds(slot.reduced(0, 3));
    }
}
