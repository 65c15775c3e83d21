/*
 * Runs one examination as a chain of steps that advance moves forward by one. Loading is
 * asynchronous, the analysis runs in slices through nextSlice, the audio test hands the plug-in to
 * the engine and starts the timer, the extra checks run in slices through nextCheckSlice, and the
 * response measurement follows. Each step ends by calling advance. A load failure stops the chain
 * at load with the state failed. The shared alive flag lets the asynchronous creation notice that
 * the examination is gone. After the audio test starts, a 30 Hz timer drives the statistics and
 * periodic latency. The user operations act only in the ready state.
 */
#include "session/Examination.h"

#include "analysis/AnalysisLog.h"
#include "analysis/LatencyMeasurement.h"
#include "analysis/LatencyTexts.h"
#include "analysis/ParameterCheck.h"
#include "instance/SharedInstance.h"
#include "log/SessionLog.h"
#include "performance/EngineReadings.h"
#include "platform/FatalSignalGuard.h"
#include "response/ResponseExport.h"
#include "session/FreshInstanceFactory.h"
#include "session/LoadConstants.h"
#include "session/LoadTexts.h"
#include "session/MeasuringInstances.h"
#include "session/ProbeDrive.h"

namespace
{
// The timer runs at 30 Hz, so 15 ticks means a statistics update every 0.5 s.
constexpr int tickHz = 30;
constexpr int ticksPerStatisticsUpdate = 15;
// Ten seconds between periodic latency measurements.
constexpr double latencyPeriodMs = 10000.0;

double nowMs()
{
    // The high-resolution millisecond counter serves as the clock for load time, ready time,
    // latency periods and slice budgets.
    return juce::Time::getMillisecondCounterHiRes();
}
} // namespace

const char* examinationStepName(ExaminationStep step)
{
    // done, and any value outside the listed steps, reaches the return after the switch.
    switch (step)
    {
    case ExaminationStep::load:
        return "load";
    case ExaminationStep::analyse:
        return "analyse";
    case ExaminationStep::audioTest:
        return "audio test";
    case ExaminationStep::extraChecks:
        return "extra checks";
    case ExaminationStep::response:
        return "response";
    case ExaminationStep::done:
        break;
    }
    return "done";
}

// The response runner is given lambdas that read plugin and the engine's rate when called. They
// are not fixed at construction, because plugin is still null here.
Examination::Examination(const juce::PluginDescription& descriptionToLoad,
                         juce::AudioDeviceManager& deviceManagerToUse,
                         juce::AudioPluginFormatManager& formatManagerToUse)
    : deviceManager(deviceManagerToUse), formatManager(formatManagerToUse), description(descriptionToLoad),
      response(makeMeasuringInstances(formatManagerToUse, descriptionToLoad, engine,
                                      [this] { return plugin.get(); }),
               [this] { return engine.sampleRate(); })
{
    SessionLog::get().beginSession(description.name, description.fileOrIdentifier);
    FatalSignalGuard::beginSession(description.name);

    // An empty label means the measurement is between parts, so the crash guard's activity goes
    // back to audio processing.
    response.onStep = [](const juce::String& label) {
        FatalSignalGuard::setActivity(label.isEmpty() ? "audio processing"
                                                      : "response measurement: " + label);
    };
    response.onProgress = [this](const juce::String& label, double progress)
    {
        if (onResponseProgress)
            onResponseProgress(label, progress);
    };
    // The chain advances only when the step is response. A measurement that finishes while the
    // step is extraChecks is reported but does not move the steps on.
    response.onFinished = [this](const ResponseResult& result)
    {
        SessionLog::get().log("RESPONSE", ResponseExport::summaryLine(result));
        if (onResponseFinished)
            onResponseFinished(result);
        if (step == ExaminationStep::response)
            advance();
    };
    engine.onPluginStuck = [this](const juce::String& message)
    {
        if (onPluginStuck)
            onPluginStuck(message);
    };
}

// Clearing alive first makes a creation still in flight drop its instance. Stopping the timer ends
// statistics and latency ticks before anything is torn down.
Examination::~Examination()
{
    *alive = false;
    stopTimer();

    // Whoever listened is gone by now (a page goes before its examination); what follows, a stuck plug-in's
    // runner given up on included, is told to nobody.
    onLoaded = onAnalysisProgress = onReady = onExtraChecksFinished = onAudioTestChanged = nullptr;
    onExtraChecksProgress = nullptr;
    onResponseProgress = nullptr;
    onResponseFinished = nullptr;
    onLatency = nullptr;
    onPerformance = nullptr;
    onPluginStuck = nullptr;
    editorHost = {};

    // The device must stop calling the engine before the engine lets go of the plug-in.
    deviceManager.removeAudioCallback(&engine);
    // Offline processing is stopped as well, before the engine's share of the instance is
    // released.
    if (engine.isOffline())
        engine.stopOffline();
    engine.setPlugin({});

    SessionLog::get().log("SESSION", "closed");
    // The session log is shut down before the crash guard's session ends, mirroring the order in
    // which the constructor opened them.
    SessionLog::get().shutdown();
    FatalSignalGuard::endSession();

    // The members go next; `plugin` goes after the probe and the checks, so the probe never outlives the
    // instance and the instance reaches the graveyard only after everything that used it is gone.
}

void Examination::start()
{
    // From load, the next advance goes to analyse.
    step = ExaminationStep::load;
    startLoading();
}

void Examination::stopSteps()
{
    // Only pending slice calls are cancelled. The step and state stay as they are, and a running
    // response measurement is not touched here.
    nextSlice.cancel();
    nextCheckSlice.cancel();
}

void Examination::advance()
{
    // Depends on the enum's declared order: load, analyse, audioTest, extraChecks, response, done.
    step = static_cast<ExaminationStep>(static_cast<int>(step) + 1);

    switch (step)
    {
    case ExaminationStep::analyse:
        // The first analysis slice runs on a later turn of the loop, not inside pluginCreated.
        nextSlice.request();
        break;
    case ExaminationStep::audioTest:
        startAudioTest();
        break;
    case ExaminationStep::extraChecks:
        startExtraChecks();
        break;
    case ExaminationStep::response:
        // Measured once by itself after the checks, so that the two never share the message thread's turns
        // and a plug-in that crashes in a check is told as crashing there.
        measureResponse();
        break;
    case ExaminationStep::load:
    case ExaminationStep::done:
        break;
    }
}

void Examination::startLoading()
{
    loadStartMs = nowMs();
    // The memory snapshot is taken before creation, so pluginCreated can compute what the load
    // added.
    memoryBeforeLoad = readProcessMemory();
    SessionLog::get().log("LOAD", loadStartLogText(description));

    // The examination may be gone when the instance arrives; the instance is then deleted at once, unlogged.
    formatManager.createPluginInstanceAsync(
        description, loadSampleRate, loadBlockSize,
        [this, stillHere = alive](std::unique_ptr<juce::AudioPluginInstance> instance,
                                  const juce::String& error)
        {
            // The flag is captured by value and outlives the examination. When it reads false, the
            // instance simply goes out of scope here.
            if (*stillHere)
                pluginCreated(std::move(instance), error);
        });
}

void Examination::pluginCreated(std::unique_ptr<juce::AudioPluginInstance> instance,
                                const juce::String& error)
{
    // The elapsed time includes the wait until the message loop delivered this callback.
    const auto elapsedMs = nowMs() - loadStartMs;

    // On failure the step stays load and advance is not called, so no later step ever runs.
    if (instance == nullptr)
    {
        state = ExaminationState::failed;
        errorText = loadErrorText(error);
        SessionLog::get().log("LOAD", "FAILED: " + errorText);
        if (onLoaded)
            onLoaded();
        return;
    }

    const auto after = readProcessMemory();
    // The increases are in MB. For example, 120 MB private before and 150 MB after gives 30.
    const auto privateIncrease = after.privateMb - memoryBeforeLoad.privateMb;
    const auto workingSetIncrease = after.workingSetMb - memoryBeforeLoad.workingSetMb;

    plugin = makeSharedInstance(std::move(instance));
    SessionLog::get().log("LOAD", loadCreatedLogText(elapsedMs, privateIncrease, workingSetIncrease));

    // The probe holds only a raw pointer to the instance. The member order described in the
    // destructor keeps the instance alive longer than the probe.
    probe = std::make_shared<PluginProbe>(plugin.get(), description, elapsedMs, privateIncrease,
                                          workingSetIncrease,
                                          makeFreshInstanceFactory(formatManager, description));
    probe->onStepStarted = [](const juce::String& label) { FatalSignalGuard::setActivity(label); };
    state = ExaminationState::analysing;

    if (onLoaded)
        onLoaded();
    // onLoaded comes before advance, so a listener already sees the analysing state and a probe.
    advance();
}

double Examination::analysisProgress() const
{
    // Returns 0 until the instance, and with it the probe, exists.
    return probe != nullptr ? ::analysisProgress(probe->stepsDone, probe->totalSteps) : 0.0;
}

void Examination::runAnalysisSlice()
{
    // Runs probe steps until the slice budget is spent. Only the slice's own time is added, so ten
    // slices of 40 ms count as 400 ms however long the loop waited between them.
    const auto outcome = runProbeSteps(
        *probe, sliceBudgetMs, nowMs, [](const juce::String& line) { SessionLog::get().log("PROBE", line); });
    analysisWorkMs += outcome.elapsedMs;

    if (outcome.finished)
    {
        writeAnalysisToLog(*probe);
        advance();
        return;
    }

    if (onAnalysisProgress)
        onAnalysisProgress();
    nextSlice.request();
}

void Examination::startAudioTest()
{
    // The engine takes its own share of the instance, and MIDI test notes are switched on only for
    // instruments.
    engine.setPlugin(plugin);
    engine.setMidiTestNotes(probe->isInstrument);
    audioTest.takeFormatChoices(*probe);

    // Setting ready first unlocks the user operations and latency measurements before onReady is
    // called.
    state = ExaminationState::ready;
    FatalSignalGuard::setActivity("audio processing");
    FatalSignalGuard::setOtherThreadsActivity("audio processing");
    readyAtMs = nowMs();

    // The engine plays at 48000 Hz / 256 in the plug-in's default formats until a device or offline mode
    // prepares it again.
    engine.preparePlugin(48000.0, 256, probe->defaultLayout.getMainInputChannelSet(),
                         probe->defaultLayout.getMainOutputChannelSet());
    // Restoring the saved device may prepare the engine again at that device's rate and block
    // size.
    audioTest.restoreSavedDevice();
    startTimerHz(tickHz);

    if (onReady)
        onReady();
    // The step moves on to extraChecks at once; the engine keeps playing the plug-in while the
    // checks run.
    advance();
}

void Examination::startExtraChecks()
{
    // The checks receive the number of automatable parameters and the analysis outputs taken from
    // the probe.
    extraChecks = std::make_unique<ExtraChecksPhase>(
        formatManager, description, (int)ParameterCheck::automatableParameters(*plugin).size(),
        probe->outputs());
    // extraChecks owns these lambdas, so they cannot be called after it is destroyed.
    extraChecks->onProgress = [this]
    {
        if (onExtraChecksProgress)
            onExtraChecksProgress(extraChecks->getChecks().stepsDone, extraChecks->getChecks().totalSteps);
    };
    extraChecks->onFinished = [this]
    {
        if (onExtraChecksFinished)
            onExtraChecksFinished();
        advance();
    };
    nextCheckSlice.request();
}

void Examination::runExtraChecksSlice()
{
    // Like the analysis, on turns of the message loop: a check step that outlasts the timer's period would
    // otherwise keep input and repaints waiting until the checks end.
    extraChecks->runSlice(sliceBudgetMs);

    // Once finished, no further turn is requested, because runSlice has already called onFinished.
    if (!extraChecks->finished())
        nextCheckSlice.request();
}

double Examination::secondsSinceReady() const
{
    return (nowMs() - readyAtMs) / 1000.0;
}

void Examination::timerCallback()
{
    // Every 15th tick, which is every 0.5 s at 30 Hz, updates the statistics.
    if (++tickCount % ticksPerStatisticsUpdate == 0)
        updatePerformance();

    if (periodicLatency && nowMs() - lastPeriodicLatencyMs > latencyPeriodMs)
    {
        // The time is stamped before measuring, so the 10 s period counts from the start of each
        // measurement.
        lastPeriodicLatencyMs = nowMs();
        measureLatencyNow();
    }
}

void Examination::updatePerformance()
{
    // The inputs include the last latency result, so statistics can show it alongside the timings.
    const auto inputs = readPerformanceInputs(engine, deviceManager, secondsSinceReady(),
                                              memoryBeforeLoad.privateMb, lastLatency);
    const auto outcome = monitor.update(inputs);

    if (outcome.logLine.isNotEmpty())
        SessionLog::get().log("PERF", outcome.logLine);

    if (onPerformance)
        onPerformance(inputs, outcome);
}

void Examination::measureLatencyNow()
{
    if (state != ExaminationState::ready)
        return;

    const auto rate = engine.sampleRate();
    const auto block = LatencyMeasurement::blockSizeFor(engine.blockSize());
    // Runs synchronously on the message thread, using the engine's rate, an adjusted block size
    // and the current channel formats.
    lastLatency =
        measureLatency(formatManager, description, rate, block, engine.currentIn(), engine.currentOut());

    // The reported latency is 0 when there is no instance.
    const auto reported = plugin != nullptr ? plugin->getLatencySamples() : 0;
    if (onLatency)
        onLatency(lastLatency, secondsSinceReady(), reported, rate);
    SessionLog::get().log("LATENCY", latencyLogText(lastLatency, reported, rate, block));
}

void Examination::measureResponse()
{
    if (state == ExaminationState::ready)
        response.measure();
}

void Examination::audioTestChanged() const
{
    if (onAudioTestChanged)
        onAudioTestChanged();
}

void Examination::setPlaying(bool playing)
{
    // Each audio test operation does nothing before ready; otherwise it forwards to the setup and
    // then notifies onAudioTestChanged.
    if (state != ExaminationState::ready)
        return;
    audioTest.setPlaying(playing);
    audioTestChanged();
}

DriverChoice Examination::selectDriver(const juce::String& name)
{
    if (state != ExaminationState::ready)
        return DriverChoice::notFound;
    const auto choice = audioTest.selectDriver(name);
    audioTestChanged();
    return choice;
}

void Examination::selectInputChannels(int channels)
{
    if (state != ExaminationState::ready)
        return;
    audioTest.selectInputChannels(channels);
    audioTestChanged();
}

void Examination::selectSource(SourceParams::Kind kind)
{
    // Choosing the kind already in use changes nothing and is neither logged nor notified.
    if (state != ExaminationState::ready || audioTest.getSource().sourceKind == kind)
        return;
    auto params = audioTest.getSource();
    params.sourceKind = kind;
    audioTest.setSource(params);
    audioTest.logSource();
    audioTestChanged();
}

void Examination::openEditor()
{
    // Needs both the ready state and a page that has set the host's open function.
    if (state == ExaminationState::ready && editorHost.open)
        editorHost.open();
}
