/*
 * Puts one Examination on screen. The constructor builds the tabs and controls and installs the
 * page's handlers on the examination's callbacks before calling start(). The examination then
 * calls back as it goes: load result, analysis progress, readiness, extra checks progress and
 * finish, and later response, latency and performance results. The page forwards the user's button
 * and panel actions to the examination as plain calls. The doubles progress and
 * extraChecksProgress are the values the two progress bars read.
 */
#include "session/SessionComponent.h"

#include "analysis/ExtraChecksReport.h"
#include "analysis/InfoReport.h"
#include "analysis/LatencyTexts.h"
#include "log/SessionLog.h"
#include "look/AppSettings.h"
#include "look/LanguageTable.h"
#include "look/MonospacedFont.h"
#include "look/Palette.h"
#include "platform/FileBrowser.h"
#include "platform/SystemFolders.h"
#include "session/LoadTexts.h"
#include "session/ProbeDrive.h"

namespace
{
// Index of the third tab, added empty in buildControls and replaced by the test panel in
// showReady, so it must match the order of the addTab calls.
constexpr int audioTestTab = 2;

void styleLabel(juce::Label& label, const juce::Font& font, juce::uint32 colour)
{
    label.setFont(font);
    label.setColour(juce::Label::textColourId, juce::Colour(colour));
}
} // namespace

SessionComponent::SessionComponent(const juce::PluginDescription& descriptionToLoad,
                                   juce::AudioDeviceManager& deviceManager,
                                   juce::AudioPluginFormatManager& formatManager,
                                   std::function<void()> onBackCallback)
    : onBack(std::move(onBackCallback)), description(descriptionToLoad),
      examination(descriptionToLoad, deviceManager, formatManager)
{
    buildControls();

    // This title stays until showLoaded replaces it with the loaded or the failed title.
    titleLabel.setText(tr("Loading") + " " + description.name + " ...", juce::dontSendNotification);
    refreshLogFileLabel();

    listenToExamination();
    examination.start();
}

// Members are destroyed in reverse order of declaration, so every view declared after examination,
// including the test panel, goes before the examination itself.
SessionComponent::~SessionComponent()
{
    // The editor belongs to the plug-in, which the examination lets go of after this.
    if (testPanel != nullptr && testPanel->closeEditor())
        SessionLog::get().log("EDITOR", "closed the plug-in editor");

    // The tabs hold their panels without owning them (addTab with false), so clearing them first
    // leaves the tab component no pointer to testPanel once it is reset.
    tabs.clearTabs();
    testPanel.reset();
}

void SessionComponent::buildControls()
{
    const auto tabColour = juce::Colour(Palette::background);
    tabs.setTabBarDepth(32);
    tabs.setColour(juce::TabbedComponent::outlineColourId, juce::Colour(Palette::outline));
    tabs.addTab(tr("Info"), tabColour, &infoList, false);
    tabs.addTab(tr("Channels"), tabColour, &channelsPanel, false);
    tabs.addTab(tr("Audio Test"), tabColour, nullptr, false); // filled when the examination becomes ready
    tabs.addTab(tr("Performance"), tabColour, &performancePanel, false);
    tabs.addTab(tr("Response"), tabColour, &responsePanel, false);
    tabs.setCurrentTabIndex(0, false);

    // The panels only raise requests; the examination does the measuring and reports back through
    // onLatency and onResponseFinished.
    performancePanel.onMeasureLatency = [this] { examination.measureLatencyNow(); };
    performancePanel.onPeriodicLatency = [this](bool on) { examination.setPeriodicLatency(on); };
    responsePanel.onMeasure = [this] { examination.measureResponse(); };

    backButton.setButtonText(tr("< Back"));
    backButton.onClick = [this]
    {
        // No step of the analysis or of the checks runs after the click.
        examination.stopSteps();

        // onBack defaults to an empty function in the constructor, so the button then only stops
        // the steps.
        if (onBack)
            onBack();
    };

    logFolderButton.setButtonText(tr("Open log folder"));
    logFolderButton.onClick = [this] { openLogFolder(); };

    styleLabel(titleLabel, uiFont(16.0f, juce::Font::bold), Palette::text);
    styleLabel(logFileLabel, uiFont(11.5f, juce::Font::plain), Palette::label);
    styleLabel(statusLabel, monospacedUiFont(12.0f), Palette::label);
    styleLabel(summaryLabel, monospacedUiFont(12.0f), Palette::text);
    styleLabel(versionLabel, uiFont(12.0f, juce::Font::plain), Palette::label);
    versionLabel.setText(juce::String("v") + JUCE_APPLICATION_VERSION_STRING, juce::dontSendNotification);
    versionLabel.setJustificationType(juce::Justification::centredRight);

    logSwitch.setButtonText(tr("Enable Log"));
    // The switch starts from the saved user setting without sending a notification, so building
    // the page does not run onClick or change the log.
    logSwitch.setToggleState(
        AppSettings::user().getBoolValue(AppSettings::logEnabled, AppSettings::defaultLogEnabled),
        juce::dontSendNotification);
    logSwitch.onClick = [this]
    {
        SessionLog::get().setEnabled(logSwitch.getToggleState());
        refreshLogFileLabel();
    };

    // Both bars share the same colours; progressBar shows no text, while extraChecksBar shows its
    // label, which onExtraChecksProgress later rewrites with the counts.
    for (auto* bar : {&progressBar, &extraChecksBar})
    {
        bar->setColour(juce::ProgressBar::backgroundColourId, juce::Colour(Palette::panel));
        bar->setColour(juce::ProgressBar::foregroundColourId, juce::Colour(Palette::blue));
    }
    progressBar.setPercentageDisplay(false);
    extraChecksBar.setTextToDisplay(tr("Extra checks"));

    // Every child is shown at once except extraChecksBar, which is added hidden and is visible
    // only from showReady until showExtraChecksFinished.
    for (auto* child : std::initializer_list<juce::Component*>{
             &tabs, &backButton, &logFolderButton, &titleLabel, &logFileLabel, &statusLabel, &summaryLabel,
             &pluginMeter, &callbackMeter, &versionLabel, &logSwitch, &progressBar})
        addAndMakeVisible(child);
    addChildComponent(extraChecksBar);
}

void SessionComponent::listenToExamination()
{
    examination.onLoaded = [this] { showLoaded(); };
    examination.onAnalysisProgress = [this] { showAnalysisProgress(); };
    examination.onReady = [this] { showReady(); };
    // The bar's fraction comes from analysisProgress: 3 of 12 gives 0.25, and a total of 0 counts
    // as 1.
    examination.onExtraChecksProgress = [this](int done, int total)
    {
        extraChecksProgress = analysisProgress(done, total);
        extraChecksBar.setTextToDisplay(tr("Extra checks") + "  " + juce::String(done) + " / " +
                                        juce::String(total));
    };
    examination.onExtraChecksFinished = [this] { showExtraChecksFinished(); };
    examination.onResponseProgress = [this](const juce::String& label, double measured)
    { responsePanel.showProgress(label, measured); };
    examination.onResponseFinished = [this](const ResponseResult& result)
    { responsePanel.showResult(result); };
    examination.onLatency = [this](const LatencyResult& result, double seconds, int reported, double rate)
    { performancePanel.showLatency(result, seconds, reported, rate); };
    examination.onPerformance = [this](const PerformanceInputs& inputs, const PerformanceOutcome& outcome)
    { showPerformance(inputs, outcome); };
    examination.onPluginStuck = [this](const juce::String& message)
    {
        statusLabel.setText(message, juce::dontSendNotification);
        statusLabel.setColour(juce::Label::textColourId, juce::Colour(Palette::red));
    };
    examination.onAudioTestChanged = [this]
    {
        if (testPanel != nullptr)
            testPanel->showSetup();
    };
    // Both editor hooks work through the Audio Test tab, so before showReady has built it, open
    // does nothing and isOpen returns false.
    examination.editorHost.open = [this]
    {
        if (testPanel != nullptr)
            testPanel->openEditor();
    };
    examination.editorHost.isOpen = [this]
    { return testPanel != nullptr && testPanel->getEditorWindow() != nullptr; };
}

void SessionComponent::showLoaded()
{
    // On failure the page stops here with the title and status showing the failure in red, and the
    // Info list is not filled.
    if (examination.getState() == ExaminationState::failed)
    {
        titleLabel.setText(failedTitleText(description), juce::dontSendNotification);
        statusLabel.setText(examination.getErrorText(), juce::dontSendNotification);
        statusLabel.setColour(juce::Label::textColourId, juce::Colour(Palette::red));
        return;
    }

    titleLabel.setText(loadedTitleText(description), juce::dontSendNotification);

    // The Info list shows the report of what is known so far (without test results) from here.
    infoList.setRows(buildInfoRows(*examination.getProbe(), false, true));
    statusLabel.setText(tr("Analysing the plug-in ..."), juce::dontSendNotification);
}

void SessionComponent::showAnalysisProgress()
{
    const auto& probe = *examination.getProbe();
    progress = examination.analysisProgress();
    statusLabel.setText(analysingStatusText(probe.stepLabel, probe.stepsDone, probe.totalSteps),
                        juce::dontSendNotification);

    // The new status is on screen before the next slice, however long that slice takes.
    if (auto* peer = getPeer())
        peer->performAnyPendingRepaintsNow();
}

void SessionComponent::showReady()
{
    const auto& probe = *examination.getProbe();
    // The bar is set to full directly rather than read from the examination, so it shows complete
    // once the page is ready.
    progress = 1.0;
    infoList.setRows(buildInfoRows(probe, true, true));
    channelsPanel.setProbe(probe);

    // The Audio Test tab is built in place of the empty one.
    auto& engine = examination.getEngine();
    // The test panel can be built only now, because it needs the examination's audio test; until
    // this line getTestPanel returns null and the editor hooks do nothing.
    testPanel = std::make_unique<TestPanel>(examination.getAudioTest());

    // The engine reports device changes from the device's thread; the tab hears of them on the message
    // thread.
    engine.onDeviceChanged = testPanel->deviceChangeHandler();
    engine.onDeviceStopped = testPanel->deviceChangeHandler();

    // Removing the empty tab and adding the panel at the same index keeps Audio Test in third
    // place; this page, not the tab component, owns the panel.
    tabs.removeTab(audioTestTab);
    tabs.addTab(tr("Audio Test"), juce::Colour(Palette::background), testPanel.get(), false, audioTestTab);

    testPanel->setPluginName(description.name);
    testPanel->fillFormatChoosers();
    testPanel->showSetup();
    testPanel->showLastFile();

    statusLabel.setText(readyStatusText(), juce::dontSendNotification);
    // Showing the bar and laying out again makes the status row give the bar its 220 pixels.
    extraChecksBar.setVisible(true);
    resized();
}

void SessionComponent::showExtraChecksFinished()
{
    // This relies on getExtraChecks being non-null by the time the checks finish, because the
    // result is dereferenced without a test; the check rows are appended after the full Info rows.
    auto rows = buildInfoRows(*examination.getProbe(), true, true);
    appendExtraCheckRows(rows, examination.getExtraChecks()->getChecks().results, true);
    infoList.setRows(std::move(rows));
    // Hiding the bar and laying out again gives its width back to the status label.
    extraChecksBar.setVisible(false);
    resized();
}

void SessionComponent::showPerformance(const PerformanceInputs& inputs, const PerformanceOutcome& outcome)
{
    performancePanel.show(inputs, outcome);
    pluginMeter.setValues(outcome.pluginAveragePercent, outcome.pluginMaximumPercent,
                          outcome.pluginMeterText);
    callbackMeter.setValues(outcome.callbackAveragePercent, outcome.callbackMaximumPercent,
                            outcome.callbackMeterText);
    summaryLabel.setText(outcome.summaryText, juce::dontSendNotification);
}

void SessionComponent::refreshLogFileLabel()
{
    logFileLabel.setText(SessionLog::get().logFileLabelText(), juce::dontSendNotification);
}

void SessionComponent::openLogFolder()
{
    const auto folder = logFolder();
    // Creating the folder first means the file browser has a folder to show even before any log
    // has been written.
    folder.createDirectory();
    showFolderInFileBrowser(folder);
}

void SessionComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(Palette::background));
}

void SessionComponent::resized()
{
    auto area = getLocalBounds();

    auto header = area.removeFromTop(40).reduced(8, 6);
    backButton.setBounds(header.removeFromLeft(80));
    header.removeFromLeft(8);
    versionLabel.setBounds(header.removeFromRight(260));
    titleLabel.setBounds(header);

    logFileLabel.setBounds(area.removeFromTop(18).reduced(10, 0));

    // After the reduction the strip is 50 px high: the meters take the top 24 px, split in half,
    // and the summary gets the remaining 26 px.
    auto bottom = area.removeFromBottom(58).reduced(8, 4);
    auto meters = bottom.removeFromTop(24);
    pluginMeter.setBounds(meters.removeFromLeft(meters.getWidth() / 2));
    callbackMeter.setBounds(meters);
    summaryLabel.setBounds(bottom);

    // The row fills from the right: folder button 160, switch 130 and the extra checks bar 220
    // while it is visible, with 8 px gaps, and statusLabel takes what is left.
    auto statusRow = area.removeFromBottom(30).reduced(10, 2);
    logFolderButton.setBounds(statusRow.removeFromRight(160));
    statusRow.removeFromRight(8);
    logSwitch.setBounds(statusRow.removeFromRight(130));
    statusRow.removeFromRight(8);

    if (extraChecksBar.isVisible())
    {
        extraChecksBar.setBounds(statusRow.removeFromRight(220));
        statusRow.removeFromRight(8);
    }

    statusLabel.setBounds(statusRow);

    progressBar.setBounds(area.removeFromBottom(6).reduced(8, 0));
    tabs.setBounds(area);
}
