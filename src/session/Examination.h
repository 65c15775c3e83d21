#pragma once
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "analysis/LatencyResult.h"
#include "analysis/PluginProbe.h"
#include "audiotest/AudioTestSetup.h"
#include "engine/KorvaneEngine.h"
#include "performance/PerformanceMonitor.h"
#include "platform/LoopTurnCall.h"
#include "platform/ProcessMemory.h"
#include "response/ResponseRunner.h"
#include "session/ExtraChecksPhase.h"

#include <functional>
#include <memory>

/** How far an examination has got. */
enum class ExaminationState
{
    loading,
    analysing,
    ready,
    failed
};

/** The steps of an examination, run in this order, each started when the one before has finished. */
enum class ExaminationStep
{
    load,        // the instance is created (asynchronously)
    analyse,     // the probe's steps, in slices on turns of the message loop
    audioTest,   // the engine takes the plug-in and plays; the examination is ready
    extraChecks, // the checks after the analysis, on instances of their own, in slices
    response,    // the response measurement, on an instance of its own, in slices
    done
};

/** The name of a step ("load", "analyse", ...), for logs and reports. */
const char* examinationStepName(ExaminationStep step);

/** The examination of one plug-in, without a window: it owns the instance, the probe, the engine, the audio
    test's settings, the extra checks, the latency and response measurements and the statistics, runs its
    steps and publishes every result as a value through the callbacks below once it is known. The session page
    shows it and sends the user's actions to it; an automation run drives it the same way, with or without a
    page.

    Opens the session log and the crash guard's session when made and closes both when it goes. Message thread
    only; the managers must outlive it. */
class Examination : private juce::Timer
{
public:
    Examination(const juce::PluginDescription& description, juce::AudioDeviceManager& deviceManager,
                juce::AudioPluginFormatManager& formatManager);
    ~Examination() override;

    /** Starts the first step. Separate from construction, so that the callbacks can be set first. */
    void start();

    /** Stops running steps (going back): no step of the analysis or of the checks runs after it. */
    void stopSteps();

    // Values
    // -------------------------------------------------------------------------------------------------
    const juce::PluginDescription& getDescription() const { return description; }
    ExaminationState getState() const { return state; }
    ExaminationStep getStep() const { return step; }
    const juce::String& getErrorText() const { return errorText; }
    /** The analysis; null until the instance exists. Finished once the state is ready. */
    const PluginProbe* getProbe() const { return probe.get(); }
    /** The analysis to drive step by step from outside (benchmarks); the examination's slices go on too. */
    PluginProbe* getProbe() { return probe.get(); }
    /** The analysis to keep beyond the examination (a report); null until the instance exists. */
    std::shared_ptr<const PluginProbe> shareProbe() const { return probe; }
    KorvaneEngine& getEngine() { return engine; }
    const KorvaneEngine& getEngine() const { return engine; }
    AudioTestSetup& getAudioTest() { return audioTest; }
    /** The checks after the analysis; null until they started. */
    const ExtraChecksPhase* getExtraChecks() const { return extraChecks.get(); }
    bool extraChecksFinished() const { return extraChecks != nullptr && extraChecks->finished(); }
    /** The last finished response measurement; null without one. */
    const ResponseResult* getResponse() const { return response.getResult(); }
    bool isMeasuringResponse() const { return response.isMeasuring(); }
    /** The last latency measurement; not ok, with an empty detail, until one was made. */
    const LatencyResult& getLastLatency() const { return lastLatency; }
    /** The figures of the last statistics update. */
    const PerfStats& getStatistics() const { return monitor.getStats(); }
    /** Time spent running analysis slices so far (ms); the rest of the analysis's wall time is waiting. */
    double getAnalysisWorkMs() const { return analysisWorkMs; }
    double analysisProgress() const;
    /** Seconds since the examination became ready. */
    double secondsSinceReady() const;

    // Operations (the page's controls and automation call the same)
    // -------------------------------------------
    /** Measures the latency on a second instance at the engine's settings and logs it. Only once ready. */
    void measureLatencyNow();
    /** Measures the latency every 10 s while on (the first one at once). */
    void setPeriodicLatency(bool on) { periodicLatency = on; }
    /** Starts a response measurement unless one runs. Only once ready. */
    void measureResponse();
    /** Drains the engine's timings into the statistics and publishes them. */
    void updatePerformance();

    /** The audio test's choices, as the tab's controls make them (see AudioTestSetup); each is followed by
       onAudioTestChanged. Only once ready. */
    void setPlaying(bool playing);
    DriverChoice selectDriver(const juce::String& name);
    void selectInputChannels(int channels);
    void selectSource(SourceParams::Kind kind);

    /** Opens the plug-in's editor as "Open VST" does, through the page's editor host; nothing without one. */
    void openEditor();
    bool isEditorOpen() const { return editorHost.isOpen && editorHost.isOpen(); }

    /** Where a page shows the plug-in's editor: in a window of its own, which needs a display. */
    struct EditorHost
    {
        std::function<void()> open;
        std::function<bool()> isOpen;
    };
    EditorHost editorHost;

    // Callbacks, all on the message thread
    // -------------------------------------------------------------------
    /** The instance exists (the analysis starts) or could not be made (the state is then failed). */
    std::function<void()> onLoaded;
    /** After each slice of the analysis that did not finish it. */
    std::function<void()> onAnalysisProgress;
    /** The analysis has finished and the engine plays the plug-in: the state is ready. */
    std::function<void()> onReady;
    /** After each slice of the extra checks that did not finish them. */
    std::function<void(int stepsDone, int totalSteps)> onExtraChecksProgress;
    std::function<void()> onExtraChecksFinished;
    /** A response measurement runs: the part measured next (empty at its start) and its progress 0..1. */
    std::function<void(const juce::String& label, double progress)> onResponseProgress;
    std::function<void(const ResponseResult&)> onResponseFinished;
    /** A latency measurement: the result, its time since ready, the reported latency and the engine's rate.
     */
    std::function<void(const LatencyResult&, double seconds, int reportedSamples, double sampleRate)>
        onLatency;
    std::function<void(const PerformanceInputs&, const PerformanceOutcome&)> onPerformance;
    /** The engine gave up on a plug-in that stopped returning; the message says so. */
    std::function<void(const juce::String& message)> onPluginStuck;
    /** After a choice made through the calls above, so that a tab can show it. */
    std::function<void()> onAudioTestChanged;

private:
    void advance();
    void audioTestChanged() const;
    void startLoading();
    void pluginCreated(std::unique_ptr<juce::AudioPluginInstance> instance, const juce::String& error);
    void runAnalysisSlice();
    void startAudioTest();
    void startExtraChecks();
    void runExtraChecksSlice();
    void timerCallback() override;

    juce::AudioDeviceManager& deviceManager;
    juce::AudioPluginFormatManager& formatManager;
    juce::PluginDescription description;

    ExaminationState state = ExaminationState::loading;
    ExaminationStep step = ExaminationStep::load;
    juce::String errorText;
    std::shared_ptr<juce::AudioPluginInstance> plugin;
    std::shared_ptr<PluginProbe> probe;
    KorvaneEngine engine;
    AudioTestSetup audioTest{deviceManager, engine};
    std::unique_ptr<ExtraChecksPhase> extraChecks;
    ResponseRunner response;
    PerformanceMonitor monitor;
    LatencyResult lastLatency;

    double loadStartMs = 0.0;
    ProcessMemory memoryBeforeLoad;
    double readyAtMs = 0.0;
    double analysisWorkMs = 0.0;
    int tickCount = 0;
    bool periodicLatency = false;
    double lastPeriodicLatencyMs = 0.0;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true); // tells the asynchronous creation it is gone

    // Each slice runs on its own turn of the message loop, after the input, repaints and messages that came
    // in during the previous one. Declared last, so they go first.
    LoopTurnCall nextSlice{[this] { runAnalysisSlice(); }};
    LoopTurnCall nextCheckSlice{[this] { runExtraChecksSlice(); }};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Examination)
};
