#pragma once

#include "analysis/CheckInstances.h"
#include "platform/LoopTurnCall.h"
#include "response/ResponseCharts.h"
#include "response/ResponseMeasurement.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

/** The Response tab: "Measure" runs the response measurement on an instance of its own from `instances` (the
    owner makes it take the main instance's state) in slices on turns of the message loop, with a progress
   bar, so the window keeps answering; then the charts show the chosen output channel, and "Save CSV" writes
   one file per plot into a folder the user picks.

    Message thread only; constructed after the window system has started. */
class ResponsePanel : public juce::Component
{
public:
    /** `sampleRate` is asked at each start: the engine's rate at that moment. */
    ResponsePanel(CheckInstances instances, std::function<double()> sampleRate);
    ~ResponsePanel() override;

    /** Starts a measurement unless one is running. */
    void measure();

    bool isMeasuring() const { return measurement != nullptr; }
    /** The last finished measurement, if any. */
    const ResponseResult* getResult() const { return result ? &*result : nullptr; }
    int getOutputChannel() const { return outputChannel; }
    void selectOutputChannel(int channel);

    /** Writes the CSV files of the last result into `folder`; an empty text when all were written, else the
        error. */
    juce::String saveCsv(const juce::File& folder) const;

    /** Called with the part the next step measures before it runs, and with an empty text after a slice. */
    std::function<void(const juce::String& label)> onStep;

    /** Called when a measurement has finished, with its result. */
    std::function<void(const ResponseResult&)> onFinished;

    const ResponseCharts& getCharts() const { return charts; }
    juce::String getStatusText() const { return status.getText(); }

    void resized() override;

private:
    void runSlice();
    void finishMeasurement();
    void chooseCsvFolder();

    CheckInstances instances;
    std::function<double()> sampleRate;
    std::unique_ptr<ResponseMeasurement> measurement;
    std::optional<ResponseResult> result;
    int outputChannel = 0;

    juce::TextButton measureButton;
    juce::TextButton saveButton;
    juce::ComboBox outputChooser;
    double progress = 0.0;
    juce::ProgressBar progressBar{progress};
    juce::Label status;
    ResponseCharts charts;
    std::unique_ptr<juce::FileChooser> chooser;

    // Declared last, so it goes first: no slice runs on a half-destroyed panel.
    LoopTurnCall nextSlice{[this] { runSlice(); }};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ResponsePanel)
};
