/*
 * Drives a ResponseMeasurement from the message thread in time slices and shows its result.
 * measure() creates an instance through instances and starts the measurement. Each runSlice()
 * steps it for about 14 ms, updates status and progress, and requests the next slice. Once the
 * measurement finishes, finishMeasurement() copies the result, frees the measurement and fills the
 * output chooser, charts and status. onStep is told the label of what is about to run and an empty
 * text when control returns; onFinished receives each finished result.
 */
#include "response/ResponsePanel.h"

#include "analysis/PlainNumber.h"
#include "instance/SetUps.h"
#include "look/LanguageTable.h"
#include "look/Palette.h"
#include "response/ResponseExport.h"

namespace
{
// A slice keeps stepping while under this budget; each step is at most 8 blocks, so a slice can
// run over by up to one step.
constexpr double sliceBudgetMs = 14.0;

} // namespace

ResponsePanel::ResponsePanel(CheckInstances instancesToUse, std::function<double()> rate)
    : instances(std::move(instancesToUse)), sampleRate(std::move(rate))
{
    measureButton.setButtonText(tr("Measure"));
    measureButton.onClick = [this] { measure(); };
    saveButton.setButtonText(tr("Save CSV"));
    saveButton.onClick = [this] { chooseCsvFolder(); };
    saveButton.setEnabled(false);
    outputChooser.onChange = [this] { selectOutputChannel(outputChooser.getSelectedItemIndex()); };
    outputChooser.setTooltip(tr("The output channel whose curves are shown"));
    status.setColour(juce::Label::textColourId, juce::Colour(Palette::label));
    status.setFont(uiFont(13.0f));
    status.setText(tr("Not measured yet."), juce::dontSendNotification);
    progressBar.setVisible(false);
    charts.showMessage(tr("Not measured yet."));

    for (auto* child : std::initializer_list<juce::Component*>{&measureButton, &saveButton, &outputChooser,
                                                               &progressBar, &status, &charts})
        addAndMakeVisible(child);
}

ResponsePanel::~ResponsePanel() = default;

void ResponsePanel::measure()
{
    // A second request while measuring does nothing; the button also stays disabled until the
    // result is in.
    if (measurement != nullptr)
        return;

    // Without a rate source, the reference set-up's rate is used.
    const double rate = sampleRate ? sampleRate() : referenceSetUp.sampleRate;

    // Making the instance runs the plug-in's code (creation, the state it is given) on this thread.
    if (onStep)
        onStep("making its instance");

    // A null instance is passed on, and the measurement then finishes with every part's failure
    // text.
    auto instance = instances.create ? instances.create() : nullptr;

    if (onStep)
        onStep({});

    // The release hands the instance back to instances when the measurement finishes or is
    // destroyed.
    measurement = std::make_unique<ResponseMeasurement>(
        std::move(instance), rate,
        [this](std::unique_ptr<juce::AudioPluginInstance> done) { instances.letGo(std::move(done)); });
    measureButton.setEnabled(false);
    progress = 0.0;
    progressBar.setVisible(true);
    status.setText(tr("Measuring ..."), juce::dontSendNotification);
    nextSlice.request();
}

void ResponsePanel::runSlice()
{
    if (measurement == nullptr)
        return;

    const auto started = juce::Time::getMillisecondCounterHiRes();

    // The budget is checked before each step, so at least one step runs in any slice of an
    // unfinished measurement.
    while (!measurement->finished() && juce::Time::getMillisecondCounterHiRes() - started < sliceBudgetMs)
    {
        if (onStep)
            onStep(measurement->currentLabel());

        measurement->step();
    }

    if (onStep)
        onStep({});

    // progressBar reads this variable, so assigning it is enough to move the bar.
    progress = measurement->progress();

    if (measurement->finished())
    {
        finishMeasurement();
        return;
    }

    status.setText(tr("Measuring:") + " " + tr(measurement->currentLabel()) + " ...",
                   juce::dontSendNotification);
    nextSlice.request();
}

void ResponsePanel::finishMeasurement()
{
    // Copied before the reset, which destroys the measurement together with its result.
    result = measurement->result();
    measurement.reset();
    measureButton.setEnabled(true);
    progressBar.setVisible(false);

    outputChooser.clear(juce::dontSendNotification);

    // Item IDs start at 1, as a ComboBox reserves 0 for no selection. Effects are labelled from
    // input 1, where the sweep went.
    for (int k = 0; k < result->outputChannels; ++k)
        outputChooser.addItem((result->instrument ? juce::String() : tr("In 1") + " -> ") + tr("Out") + " " +
                                  juce::String(k + 1),
                              k + 1);

    // The previous choice is kept while it still exists; with 2 outputs a choice of 3 becomes 1,
    // and with none it becomes 0.
    outputChannel = juce::jlimit(0, std::max(0, result->outputChannels - 1), outputChannel);
    outputChooser.setSelectedItemIndex(outputChannel, juce::dontSendNotification);
    // Saving is offered only when at least one plot has data.
    saveButton.setEnabled(!ResponseExport::csvFiles(*result).empty());
    status.setText(tr("Measured at {rate} Hz in {seconds}.")
                       .replace("{rate}", juce::String(juce::roundToInt(result->sampleRate)))
                       .replace("{seconds}", printedNumber("%.2f s", result->workSeconds)),
                   juce::dontSendNotification);
    charts.show(*result, outputChannel);
    // Lays out again, as the hidden progress bar gives its space back to the status.
    resized();

    if (onFinished)
        onFinished(*result);
}

void ResponsePanel::selectOutputChannel(int channel)
{
    if (channel < 0)
        return;

    outputChannel = channel;
    outputChooser.setSelectedItemIndex(channel, juce::dontSendNotification);

    if (result)
        charts.show(*result, outputChannel);
}

juce::String ResponsePanel::saveCsv(const juce::File& folder) const
{
    if (!result)
        return tr("Nothing measured yet.");

    // Stops at the first file that cannot be written and names it; files before it stay written.
    if (!folder.isDirectory() && !folder.createDirectory())
        return tr("Could not create the folder {path}").replace("{path}", folder.getFullPathName());

    // Each file is written as UTF-8 with no byte-order mark and LF line ends.
    for (const auto& file : ResponseExport::csvFiles(*result))
        if (!folder.getChildFile(file.name).replaceWithText(file.text, false, false, "\n"))
            return tr("Could not write {path}")
                .replace("{path}", folder.getChildFile(file.name).getFullPathName());

    return {};
}

void ResponsePanel::chooseCsvFolder()
{
    // Kept as a member so the chooser lives on while its asynchronous dialog is open.
    chooser = std::make_unique<juce::FileChooser>(
        tr("Folder for the CSV files"), juce::File::getSpecialLocation(juce::File::userDocumentsDirectory));
    chooser->launchAsync(
        juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
        [this](const juce::FileChooser& chosen)
        {
            const auto folder = chosen.getResult();

            // An empty File means the dialog was cancelled.
            if (folder == juce::File())
                return;

            const auto error = saveCsv(folder);
            status.setText(error.isEmpty()
                               ? tr("CSV files saved in {path}").replace("{path}", folder.getFullPathName())
                               : error,
                           juce::dontSendNotification);
        });
}

void ResponsePanel::resized()
{
    auto area = getLocalBounds().reduced(8);
    auto bar = area.removeFromTop(28);
    measureButton.setBounds(bar.removeFromLeft(110));
    bar.removeFromLeft(8);
    saveButton.setBounds(bar.removeFromLeft(110));
    bar.removeFromLeft(8);
    outputChooser.setBounds(bar.removeFromLeft(150));
    bar.removeFromLeft(12);

    // The progress bar takes space on the right only while visible; otherwise the status gets the
    // rest of the bar.
    if (progressBar.isVisible())
    {
        progressBar.setBounds(bar.removeFromRight(220));
        bar.removeFromRight(8);
    }

    status.setBounds(bar);
    area.removeFromTop(8);
    charts.setBounds(area);
}
