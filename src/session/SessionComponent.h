#pragma once
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "analysis/KeyValueList.h"
#include "audiotest/TestPanel.h"
#include "channels/ChannelsPanel.h"
#include "look/LanguageTable.h"
#include "performance/LoadBar.h"
#include "performance/PerformancePanel.h"
#include "response/ResponsePanel.h"
#include "session/Examination.h"

#include <functional>
#include <memory>

/** The page of one plug-in: a view of one examination (Examination), which it owns and starts at once. It
    shows the examination's progress and results on five tabs and sends the user's actions to it. Created by
    the main component for one description; going back destroys it (always from a posted call, never inside
    one of its own callbacks). Message thread only. */
class SessionComponent : public juce::Component
{
public:
    /** Opens the session log and starts creating the instance at once. The managers must outlive the page. */
    SessionComponent(const juce::PluginDescription& description, juce::AudioDeviceManager& deviceManager,
                     juce::AudioPluginFormatManager& formatManager, std::function<void()> onBack = {});
    ~SessionComponent() override;

    /** Go back to the start page; set by the main component, called by the back button. */
    std::function<void()> onBack;

    Examination& getExamination() { return examination; }
    const Examination& getExamination() const { return examination; }
    ExaminationState getState() const { return examination.getState(); }
    juce::TabbedComponent& getTabs() { return tabs; }
    ChannelsPanel& getChannelsPanel() { return channelsPanel; }
    /** The Audio Test tab's content; null until the examination is ready. */
    TestPanel* getTestPanel() const { return testPanel.get(); }
    double getProgress() const { return progress; }
    const juce::Label& getTitleLabel() const { return titleLabel; }
    const juce::Label& getStatusLabel() const { return statusLabel; }
    const juce::Label& getSummaryLabel() const { return summaryLabel; }
    PerformancePanel& getPerformancePanel() { return performancePanel; }
    ResponsePanel& getResponsePanel() { return responsePanel; }
    /** Shows "Extra checks n / N" while the checks after the analysis run. */
    const juce::ProgressBar& getExtraChecksBar() const { return extraChecksBar; }

    void paint(juce::Graphics&) override;
    void resized() override;

private:
    void buildControls();
    void listenToExamination();
    void showLoaded();
    void showAnalysisProgress();
    void showReady();
    void showExtraChecksFinished();
    void showPerformance(const PerformanceInputs& inputs, const PerformanceOutcome& outcome);
    void refreshLogFileLabel();
    void openLogFolder();

    juce::PluginDescription description;
    Examination examination; // first, so it goes last: every view of it goes before it

    std::unique_ptr<TestPanel> testPanel; // built once the examination is ready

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
    double extraChecksProgress = 0.0;
    juce::ProgressBar extraChecksBar{extraChecksProgress};
    LoadBar pluginMeter{tr("VST (processBlock)")};
    LoadBar callbackMeter{tr("Callback total")};

    KeyValueList infoList;
    ChannelsPanel channelsPanel;
    PerformancePanel performancePanel;
    ResponsePanel responsePanel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SessionComponent)
};
