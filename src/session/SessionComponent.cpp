#include "session/SessionComponent.h"

#include "analysis/AnalysisLog.h"
#include "analysis/ExtraChecksReport.h"
#include "analysis/InfoReport.h"
#include "analysis/LatencyMeasurement.h"
#include "analysis/LatencyTexts.h"
#include "analysis/ParameterCheck.h"
#include "instance/SharedInstance.h"
#include "log/SessionLog.h"
#include "look/AppSettings.h"
#include "look/LanguageTable.h"
#include "look/MonospacedFont.h"
#include "look/Palette.h"
#include "performance/EngineReadings.h"
#include "platform/FatalSignalGuard.h"
#include "platform/FileBrowser.h"
#include "platform/SystemFolders.h"
#include "response/ResponseExport.h"
#include "session/FreshInstanceFactory.h"
#include "session/LoadConstants.h"
#include "session/LoadTexts.h"
#include "session/MeasuringInstances.h"
#include "session/ProbeDrive.h"

namespace
{
constexpr int sessionTimerHz = 30;

void styleLabel(juce::Label& label, const juce::Font& font, juce::uint32 colour)
{
    label.setFont(font);
    label.setColour(juce::Label::textColourId, juce::Colour(colour));
}
} // namespace

SessionComponent::SessionComponent(const juce::PluginDescription& descriptionToLoad,
                                   juce::AudioDeviceManager& deviceManagerToUse,
                                   juce::AudioPluginFormatManager& formatManagerToUse,
                                   std::function<void()> onBackCallback)
    : onBack(std::move(onBackCallback)), deviceManager(&deviceManagerToUse),
      formatManager(&formatManagerToUse), description(descriptionToLoad)
{
    buildControls();

    titleLabel.setText(tr("Loading") + " " + description.name + " ...", juce::dontSendNotification);

    SessionLog::get().beginSession(description.name, description.fileOrIdentifier);
    refreshLogFileLabel();
    FatalSignalGuard::beginSession(description.name);

    startLoading();
    startTimer(1000 / sessionTimerHz);
}

SessionComponent::~SessionComponent()
{
    stopTimer();

    // The editor belongs to the plug-in, and the device must stop calling the engine before it lets go of
    // the plug-in.
    if (testPanel != nullptr)
    {
        if (testPanel->closeEditor())
            SessionLog::get().log("EDITOR", "closed the plug-in editor");

        deviceManager->removeAudioCallback(&engine);

        if (engine.isOffline())
            engine.stopOffline();
    }

    engine.setPlugin({});

    SessionLog::get().log("SESSION", "closed");
    SessionLog::get().shutdown();
    FatalSignalGuard::endSession();

    // The members go next; `plugin` is the last of them, so the probe never outlives the instance and the
    // instance reaches the graveyard only after everything that used it is gone.
    tabs.clearTabs();
}

void SessionComponent::buildControls()
{
    const auto tabColour = juce::Colour(Palette::background);
    tabs.setTabBarDepth(32);
    tabs.setColour(juce::TabbedComponent::outlineColourId, juce::Colour(Palette::outline));
    tabs.addTab(tr("Info"), tabColour, &infoList, false);
    tabs.addTab(tr("Channels"), tabColour, &channelsPanel, false);
    tabs.addTab(tr("Audio Test"), tabColour, nullptr, false); // filled when the page becomes ready
    tabs.addTab(tr("Performance"), tabColour, &performancePanel, false);

    responsePanel = std::make_unique<ResponsePanel>(
        makeMeasuringInstances(*formatManager, description, engine, [this] { return plugin.get(); }),
        [this] { return engine.sampleRate(); });
    responsePanel->onStep = [](const juce::String& label) {
        FatalSignalGuard::setActivity(label.isEmpty() ? "audio processing"
                                                      : "response measurement: " + label);
    };
    responsePanel->onFinished = [](const ResponseResult& result)
    { SessionLog::get().log("RESPONSE", ResponseExport::summaryLine(result)); };
    tabs.addTab(tr("Response"), tabColour, responsePanel.get(), false);
    performancePanel.onMeasureLatency = [this] { measureLatencyNow(); };
    tabs.setCurrentTabIndex(0, false);

    backButton.setButtonText(tr("< Back"));
    backButton.onClick = [this]
    {
        // No step of the analysis or of the checks runs after the click.
        nextSlice.cancel();
        nextCheckSlice.cancel();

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
    logSwitch.setToggleState(
        AppSettings::user().getBoolValue(AppSettings::logEnabled, AppSettings::defaultLogEnabled),
        juce::dontSendNotification);
    logSwitch.onClick = [this]
    {
        SessionLog::get().setEnabled(logSwitch.getToggleState());
        refreshLogFileLabel();
    };

    progressBar.setPercentageDisplay(false);
    progressBar.setColour(juce::ProgressBar::backgroundColourId, juce::Colour(Palette::panel));
    progressBar.setColour(juce::ProgressBar::foregroundColourId, juce::Colour(Palette::blue));

    for (auto* child : std::initializer_list<juce::Component*>{
             &tabs, &backButton, &logFolderButton, &titleLabel, &logFileLabel, &statusLabel, &summaryLabel,
             &pluginMeter, &callbackMeter, &versionLabel, &logSwitch, &progressBar})
        addAndMakeVisible(child);
}

void SessionComponent::startLoading()
{
    loadStartMs = juce::Time::getMillisecondCounterHiRes();
    memoryBeforeLoad = readProcessMemory();
    SessionLog::get().log("LOAD", loadStartLogText(description));

    // The page may be gone when the instance arrives; the instance is then deleted at once, unlogged.
    formatManager->createPluginInstanceAsync(
        description, loadSampleRate, loadBlockSize,
        [page = juce::Component::SafePointer<SessionComponent>(this)](
            std::unique_ptr<juce::AudioPluginInstance> instance, const juce::String& error) mutable
        {
            if (auto* session = page.getComponent())
                session->pluginCreated(std::move(instance), error);
        });
}

void SessionComponent::pluginCreated(std::unique_ptr<juce::AudioPluginInstance> instance,
                                     const juce::String& error)
{
    const auto elapsedMs = juce::Time::getMillisecondCounterHiRes() - loadStartMs;

    if (instance == nullptr)
    {
        state = failed;
        errorText = loadErrorText(error);
        titleLabel.setText(failedTitleText(description), juce::dontSendNotification);
        statusLabel.setText(errorText, juce::dontSendNotification);
        statusLabel.setColour(juce::Label::textColourId, juce::Colour(Palette::red));
        SessionLog::get().log("LOAD", "FAILED: " + errorText);
        return;
    }

    const auto after = readProcessMemory();
    const auto privateIncrease = after.privateMb - memoryBeforeLoad.privateMb;
    const auto workingSetIncrease = after.workingSetMb - memoryBeforeLoad.workingSetMb;

    plugin = makeSharedInstance(std::move(instance));
    titleLabel.setText(loadedTitleText(description), juce::dontSendNotification);
    SessionLog::get().log("LOAD", loadCreatedLogText(elapsedMs, privateIncrease, workingSetIncrease));

    probe.reset();
    probe = std::make_unique<PluginProbe>(plugin.get(), description, elapsedMs, privateIncrease,
                                          workingSetIncrease,
                                          makeFreshInstanceFactory(*formatManager, description));
    probe->onStepStarted = [](const juce::String& label) { FatalSignalGuard::setActivity(label); };
    state = analysing;

    // The Info list shows the report of what is known so far (without test results) from here.
    infoList.setRows(buildInfoRows(*probe, false, true));

    statusLabel.setText(tr("Analysing the plug-in ..."), juce::dontSendNotification);
    nextSlice.request();
}

void SessionComponent::timerCallback()
{
    if (state == ready)
        runReadyTick();
}

void SessionComponent::runReadyTick()
{
    if (++tickCount % 15 == 0)
        updatePerformance();

    if (performancePanel.periodicLatencyDue(juce::Time::getMillisecondCounterHiRes()))
        measureLatencyNow();
}

double SessionComponent::secondsSinceReady() const
{
    return (juce::Time::getMillisecondCounterHiRes() - readyAtMs) / 1000.0;
}

void SessionComponent::updatePerformance()
{
    const auto outcome = performancePanel.update(
        readPerformanceInputs(engine, *deviceManager, secondsSinceReady(), baselinePrivateMb, lastLatency));
    pluginMeter.setValues(outcome.pluginAveragePercent, outcome.pluginMaximumPercent,
                          outcome.pluginMeterText);
    callbackMeter.setValues(outcome.callbackAveragePercent, outcome.callbackMaximumPercent,
                            outcome.callbackMeterText);
    summaryLabel.setText(outcome.summaryText, juce::dontSendNotification);

    if (outcome.logLine.isNotEmpty())
        SessionLog::get().log("PERF", outcome.logLine);
}

void SessionComponent::measureLatencyNow()
{
    if (state != ready)
        return;

    const auto rate = engine.sampleRate();
    const auto block = LatencyMeasurement::blockSizeFor(engine.blockSize());
    lastLatency =
        measureLatency(*formatManager, description, rate, block, engine.currentIn(), engine.currentOut());

    const auto reported = plugin != nullptr ? plugin->getLatencySamples() : 0;
    performancePanel.showLatency(lastLatency, secondsSinceReady(), reported, rate);
    SessionLog::get().log("LATENCY", latencyLogText(lastLatency, reported, rate, block));
}

void SessionComponent::runAnalysisSlice()
{
    const auto outcome = runProbeSteps(
        *probe, sliceBudgetMs, [] { return juce::Time::getMillisecondCounterHiRes(); },
        [](const juce::String& line) { SessionLog::get().log("PROBE", line); });
    analysisWorkMs += outcome.elapsedMs;

    progress = analysisProgress(probe->stepsDone, probe->totalSteps);
    statusLabel.setText(analysingStatusText(probe->stepLabel, probe->stepsDone, probe->totalSteps),
                        juce::dontSendNotification);

    if (outcome.finished)
    {
        progress = 1.0;
        analysisFinished();
        return;
    }

    // The new status is on screen before the next slice, however long that slice takes.
    if (auto* peer = getPeer())
        peer->performAnyPendingRepaintsNow();

    nextSlice.request();
}

void SessionComponent::analysisFinished()
{
    // In this order: the Info list gets the full report, the Channels views get the finished probe, the
    // analysis summary goes into the log; the engine takes the plug-in and the Audio Test tab is built in
    // place of the empty one.
    infoList.setRows(buildInfoRows(*probe, true, true));
    channelsPanel.setProbe(*probe);
    writeAnalysisToLog(*probe);
    startAudioTest();

    baselinePrivateMb = memoryBeforeLoad.privateMb;
    state = ready;
    FatalSignalGuard::setActivity("audio processing");
    FatalSignalGuard::setOtherThreadsActivity("audio processing");
    readyAtMs = juce::Time::getMillisecondCounterHiRes();

    // The engine plays at 48000 Hz / 256 in the plug-in's default formats until a device or offline mode
    // prepares it again.
    engine.preparePlugin(48000.0, 256, probe->defaultLayout.getMainInputChannelSet(),
                         probe->defaultLayout.getMainOutputChannelSet());
    testPanel->restoreSavedDevice();

    statusLabel.setText(readyStatusText(), juce::dontSendNotification);
    startExtraChecks();
    resized();
}

void SessionComponent::startExtraChecks()
{
    extraChecks = std::make_unique<ExtraChecksPhase>(
        *formatManager, description, (int)ParameterCheck::automatableParameters(*plugin).size(),
        probe->outputs());
    extraChecks->onFinished = [this] { extraChecksFinished(); };
    addAndMakeVisible(extraChecks->getProgressBar());
    nextCheckSlice.request();
}

void SessionComponent::runExtraChecksSlice()
{
    // Like the analysis, on turns of the message loop: a check step that outlasts the timer's period would
    // otherwise keep input and repaints waiting until the checks end.
    extraChecks->runSlice(sliceBudgetMs);

    if (!extraChecks->finished())
        nextCheckSlice.request();
}

void SessionComponent::extraChecksFinished()
{
    auto rows = buildInfoRows(*probe, true, true);
    appendExtraCheckRows(rows, extraChecks->getChecks().results, true);
    infoList.setRows(std::move(rows));
    extraChecks->getProgressBar().setVisible(false);
    resized();

    // The Response tab measures once by itself when the checks after the analysis are done, so that the two
    // never share the message thread's turns and a plug-in that crashes in a check is told as crashing there.
    responsePanel->measure();
}

void SessionComponent::startAudioTest()
{
    engine.setPlugin(plugin);

    testPanel.reset();
    testPanel = std::make_unique<TestPanel>(*deviceManager, engine);

    // The engine reports device changes from the device's thread; the tab hears of them on the message
    // thread.
    engine.onDeviceChanged = testPanel->deviceChangeHandler();
    engine.onDeviceStopped = testPanel->deviceChangeHandler();
    engine.onPluginStuck = [this](const juce::String& message)
    {
        statusLabel.setText(message, juce::dontSendNotification);
        statusLabel.setColour(juce::Label::textColourId, juce::Colour(Palette::red));
    };

    const auto tabColour = juce::Colour(Palette::background);
    tabs.removeTab(2);
    tabs.addTab(tr("Audio Test"), tabColour, testPanel.get(), false, 2);

    testPanel->setProbe(probe.get());
    testPanel->setPluginName(description.name);
    engine.setMidiTestNotes(probe->isInstrument);
    testPanel->fillFormatChoosers();
    testPanel->fillDriverChooser();
    testPanel->showLastFile();
}

void SessionComponent::refreshLogFileLabel()
{
    logFileLabel.setText(SessionLog::get().logFileLabelText(), juce::dontSendNotification);
}

void SessionComponent::openLogFolder()
{
    const auto folder = logFolder();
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

    auto bottom = area.removeFromBottom(58).reduced(8, 4);
    auto meters = bottom.removeFromTop(24);
    pluginMeter.setBounds(meters.removeFromLeft(meters.getWidth() / 2));
    callbackMeter.setBounds(meters);
    summaryLabel.setBounds(bottom);

    auto statusRow = area.removeFromBottom(30).reduced(10, 2);
    logFolderButton.setBounds(statusRow.removeFromRight(160));
    statusRow.removeFromRight(8);
    logSwitch.setBounds(statusRow.removeFromRight(130));
    statusRow.removeFromRight(8);

    if (extraChecks != nullptr && !extraChecks->finished())
    {
        extraChecks->getProgressBar().setBounds(statusRow.removeFromRight(220));
        statusRow.removeFromRight(8);
    }

    statusLabel.setBounds(statusRow);

    progressBar.setBounds(area.removeFromBottom(6).reduced(8, 0));
    tabs.setBounds(area);
}
