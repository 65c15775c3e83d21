#pragma once

#include "response/ResponseCharts.h"
#include "response/ResponseResult.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

/** The Response tab, a view of a response measurement that runs elsewhere (ResponseRunner): "Measure" asks
    for one through `onMeasure`, the progress bar and status follow showProgress, and once a result is shown
    the charts show the chosen output channel and "Save CSV" writes one file per plot into a folder the user
    picks.

    Message thread only. */
class ResponsePanel : public juce::Component
{
public:
    ResponsePanel();
    ~ResponsePanel() override;

    /** Called by the button "Measure". */
    std::function<void()> onMeasure;

    /** A measurement runs: the part measured next (empty at its start) and the progress 0..1. */
    void showProgress(const juce::String& label, double progress);

    /** Shows a finished measurement (a copy: the view keeps what it draws). */
    void showResult(const ResponseResult& measured);

    /** The result shown, if any. */
    const ResponseResult* getShownResult() const { return result ? &*result : nullptr; }
    int getOutputChannel() const { return outputChannel; }
    void selectOutputChannel(int channel);

    /** Writes the CSV files of the last result into `folder`; an empty text when all were written, else the
        error. */
    juce::String saveCsv(const juce::File& folder) const;

    const ResponseCharts& getCharts() const { return charts; }
    juce::String getStatusText() const { return status.getText(); }

    void resized() override;

private:
    void chooseCsvFolder();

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

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ResponsePanel)
};
