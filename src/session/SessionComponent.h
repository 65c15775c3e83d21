#pragma once
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "analysis/KeyValueList.h"
#include "analysis/LatencyResult.h"
#include "analysis/PluginProbe.h"
#include "audiotest/TestPanel.h"
#include "channels/ChannelsPanel.h"
#include "engine/KorvaneEngine.h"
#include "look/LanguageTable.h"
#include "performance/LoadBar.h"
#include "performance/PerformancePanel.h"
#include "platform/LoopTurnCall.h"
#include "platform/ProcessMemory.h"
#include "response/ResponsePanel.h"
#include "session/ExtraChecksPhase.h"

#include <functional>
#include <memory>

/** The page of one plug-in: loads it, runs its analysis in slices on turns of the message loop (see
    runAnalysisSlice), shows the results on five tabs and drives the ready state from a 30 Hz timer. Created
   by the main component for one description; going back destroys it (always from a posted call, never inside
   one of its own callbacks). Message thread only. */
class SessionComponent : public juce::Component, public juce::Timer
{
public:
    enum State
    {
        loading = 0,
        analysing = 1,
        ready = 2,
        failed = 3
    };

    /** Opens the session log and starts creating the instance at once. The managers must outlive the page. */
    SessionComponent(const juce::PluginDescription& description, juce::AudioDeviceManager& deviceManager,
                     juce::AudioPluginFormatManager& formatManager, std::function<void()> onBack = {});
    ~SessionComponent() override;

    /** Go back to the start page; set by the main component, called by the back button. */
    std::function<void()> onBack;

    int getState() const { return state; }
    const juce::String& getErrorText() const { return errorText; }
    PluginProbe* getProbe() const { return probe.get(); }
    juce::TabbedComponent& getTabs() { return tabs; }
    ChannelsPanel& getChannelsPanel() { return channelsPanel; }
    KorvaneEngine& getEngine() { return engine; }
    /** The Audio Test tab's content; null until the analysis is finished. */
    TestPanel* getTestPanel() const { return testPanel.get(); }
    double getProgress() const { return progress; }
    const juce::Label& getTitleLabel() const { return titleLabel; }
    const juce::Label& getStatusLabel() const { return statusLabel; }
    const juce::Label& getSummaryLabel() const { return summaryLabel; }
    PerformancePanel& getPerformancePanel() { return performancePanel; }
    ResponsePanel& getResponsePanel() { return *responsePanel; }
    /** The last latency measurement; not ok, with an empty detail, until one was made. */
    const LatencyResult& getLastLatency() const { return lastLatency; }

    /** Measures the latency on a second instance at the engine's settings, shows it on the Performance tab
       and logs it. Only once the page is ready. */
    void measureLatencyNow();

    /** Drains the engine's timings into the statistics, graphs, meters and summary line. */
    void updatePerformance();

    /** Time spent running analysis slices so far (ms); the rest of the analysis's wall time is waiting. */
    double getAnalysisWorkMs() const { return analysisWorkMs; }
    /** The checks that follow the analysis; null until the page is ready. */
    const ExtraChecksPhase* getExtraChecks() const { return extraChecks.get(); }

    /** The completion of the asynchronous creation (message thread). */
    void pluginCreated(std::unique_ptr<juce::AudioPluginInstance> instance, const juce::String& error);

    /** Every 33 ms: feeds the statistics once ready. */
    void timerCallback() override;

    void paint(juce::Graphics&) override;
    void resized() override;

private:
    void buildControls();
    void startLoading();
    void runAnalysisSlice();
    void runReadyTick();
    double secondsSinceReady() const;
    void analysisFinished();
    void startAudioTest();
    void startExtraChecks();
    void runExtraChecksSlice();
    void extraChecksFinished();
    void refreshLogFileLabel();
    void openLogFolder();

    juce::AudioDeviceManager* deviceManager;
    juce::AudioPluginFormatManager* formatManager;
    juce::PluginDescription description;

    int state = loading;
    juce::String errorText;
    std::shared_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<PluginProbe> probe;
    KorvaneEngine engine;
    std::unique_ptr<TestPanel> testPanel; // shows the probe and drives the engine, so it goes before both
    std::unique_ptr<ExtraChecksPhase> extraChecks;

    juce::TabbedComponent tabs{juce::TabbedButtonBar::TabsAtTop};
    juce::TextButton backButton;
    juce::TextButton logFolderButton;
    juce::Label titleLabel;
    juce::Label logFileLabel;
    juce::Label statusLabel;
    juce::Label summaryLabel;
    juce::Label versionLabel;
    juce::ToggleButton logSwitch;
    double progress = 0.0;
    juce::ProgressBar progressBar{progress};
    LoadBar pluginMeter{tr("VST (processBlock)")};
    LoadBar callbackMeter{tr("Callback total")};

    // Tab contents. They show the probe, so they are declared after it and go before it.
    KeyValueList infoList;
    ChannelsPanel channelsPanel;
    PerformancePanel performancePanel;
    std::unique_ptr<ResponsePanel>
        responsePanel; // measures on instances of its own, taking the main one's state

    double loadStartMs = 0.0;
    ProcessMemory memoryBeforeLoad;
    double readyAtMs = 0.0;
    double baselinePrivateMb = 0.0;
    int tickCount = 0;
    LatencyResult lastLatency;
    double analysisWorkMs = 0.0;

    // Each slice of the analysis runs on its own turn of the message loop, after the input, repaints and
    // messages that came in during the previous one. Declared last, so it goes first.
    LoopTurnCall nextSlice{[this] { runAnalysisSlice(); }};
    LoopTurnCall nextCheckSlice{[this] { runExtraChecksSlice(); }};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SessionComponent)
};
