#include "engine/KorvaneEngine.h"

#include "channels/FormatCatalogue.h"
#include "channels/SpeakerSlots.h"
#include "engine/AbandonedRunners.h"
#include "engine/EngineClock.h"
#include "engine/EngineLogText.h"
#include "engine/OfflineRunner.h"
#include "log/SessionLog.h"
#include "platform/MessageThreadCheck.h"

#include <algorithm>
#include <utility>

// The engine's lifetime, the plug-in's prepare, offline mode and the device callbacks; the rendering of a
// block is in KorvaneEngineRender.cpp, the ports and the controls in KorvaneEngineControls.cpp.

namespace
{
int countBits(const juce::BigInteger& mask)
{
    return std::min(KorvaneEngine::maxChannels, mask.countNumberOfSetBits());
}

juce::StringArray activeNames(const juce::StringArray& names, const juce::BigInteger& mask)
{
    juce::StringArray active;
    for (int i = 0; i < names.size() && active.size() < KorvaneEngine::maxChannels; ++i)
        if (mask[i])
            active.add(names[i]);
    return active;
}

int enabledChannels(const juce::AudioProcessor& processor, bool isInput)
{
    int total = 0;
    for (int bus = 0; bus < processor.getBusCount(isInput); ++bus)
        total += processor.getChannelCountOfBus(isInput, bus);
    return total;
}
} // namespace

KorvaneEngine::KorvaneEngine()
{
    sourceBuffer.clear();
    generator.reset();
    resetVstChannels();
    rebuildPorts();
}

KorvaneEngine::~KorvaneEngine()
{
    onPluginStuck = nullptr; // whoever listened may be gone already
    stopOffline();
}

void KorvaneEngine::setPlugin(std::shared_ptr<juce::AudioPluginInstance> newPlugin)
{
    MessageThreadCheck::require("KorvaneEngine::setPlugin");
    stopOffline();
    const juce::ScopedLock lock(call->lock);
    ready = false;
    if (call->plugin != nullptr)
        call->plugin->releaseResources();
    auto old = std::exchange(call->plugin, std::move(newPlugin));
    old.reset(); // the last reference may go here, inside the lock, never on the rendering thread
}

void KorvaneEngine::stopOffline()
{
    if (runner == nullptr)
        return;

    // Never stopThread: on a time-out it cancels the thread, which aborts the process when the plug-in sleeps
    // and leaves the thread running over freed memory when it is busy. A runner still inside processBlock
    // after the wait is left to the plug-in instead; one between blocks always ends soon.
    runner->signalThreadShouldExit();
    const auto deadline = engineClockMs() + stopWaitMs;
    while (!runner->waitForThreadToExit(10))
        if (engineClockMs() >= deadline && call->abandon())
        {
            abandonRunner();
            return;
        }
    runner.reset();
}

void KorvaneEngine::abandonRunner()
{
    const auto message = stuckPluginText((engineClockMs() - call->enteredAt()) / 1000.0);
    // The stuck thread holds the old call's lock and may still use its plug-in and buffers: they go with it,
    // and the engine takes a fresh call, without a plug-in.
    AbandonedRunners::get().add(std::move(runner), std::exchange(call, std::make_shared<PluginCall>()));
    {
        const juce::ScopedLock lock(call->lock);
        ready = false;
        status = message;
    }
    SessionLog::get().log("ENGINE", message);
    if (onPluginStuck)
        onPluginStuck(message);
}

void KorvaneEngine::resetVstChannels()
{
    numVstIn = numVstOut = totalIn = totalOut = 0;
    for (int k = 0; k < maxChannels; ++k)
        vstInMap[(size_t)k] = vstOutMap[(size_t)k] = k;
}

juce::String KorvaneEngine::preparePlugin(double rate, int block, const juce::AudioChannelSet& wantedIn,
                                          const juce::AudioChannelSet& wantedOut)
{
    const juce::ScopedLock lock(call->lock);
    ready = false;
    if (call->plugin == nullptr)
        return "no plug-in";
    if (!(rate > 0.0) || block < 1)
        return "Cannot prepare the plug-in at " + juce::String(rate) + " Hz with blocks of " +
               juce::String(block) + " samples.";

    auto& plugin = *call->plugin;
    currentSampleRate = rate;
    currentBlockSize = block;
    inSet = wantedIn;
    outSet = wantedOut;

    plugin.releaseResources();

    juce::String result;
    auto layout = plugin.getBusesLayout();
    if (plugin.getBusCount(true) > 0 && !wantedIn.isDisabled())
        layout.getChannelSet(true, 0) = wantedIn;
    if (plugin.getBusCount(false) > 0 && !wantedOut.isDisabled())
        layout.getChannelSet(false, 0) = wantedOut;
    if (layout != plugin.getBusesLayout() && !plugin.setBusesLayout(layout))
        result = "The plug-in did not accept this channel format (IN " + formatNameOf(wantedIn) + " / OUT " +
                 formatNameOf(wantedOut) + "). It keeps its current format.";

    plugin.setProcessingPrecision(juce::AudioProcessor::singlePrecision);
    plugin.setRateAndBufferSizeDetails(rate, block);
    const auto started = engineClockMs();
    plugin.prepareToPlay(rate, block);
    lastPrepareMs = engineClockMs() - started;

    if (plugin.getBusCount(true) > 0)
        inSet = plugin.getChannelLayoutOfBus(true, 0);
    if (plugin.getBusCount(false) > 0)
        outSet = plugin.getChannelLayoutOfBus(false, 0);
    numVstIn = std::min(maxChannels, plugin.getBusCount(true) > 0 ? plugin.getChannelCountOfBus(true, 0) : 0);
    numVstOut =
        std::min(maxChannels, plugin.getBusCount(false) > 0 ? plugin.getChannelCountOfBus(false, 0) : 0);
    totalIn = enabledChannels(plugin, true);
    totalOut = enabledChannels(plugin, false);
    vstInMap = vstChannelMapOf(inSet, numVstIn);
    vstOutMap = vstChannelMapOf(outSet, numVstOut);

    // The plug-in writes every channel of every enabled bus, so the buffer holds all of them even when the
    // ports show only the first 64 of the main buses.
    const auto channels = std::max({1, totalIn, totalOut});
    if (call->workBuffer.getNumChannels() != channels || call->workBuffer.getNumSamples() != block)
        call->workBuffer.setSize(channels, block, false, false, true);
    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::clear(call->workBuffer.getWritePointer(c), block);

    // JUCE's VST3 hosting sizes its lists of channel pointers in the first processBlock after a prepare that
    // widens a bus. A block of no samples (which VST3 allows) does that here, so that the rendering thread
    // never allocates.
    juce::AudioBuffer<float> noSamples(call->workBuffer.getArrayOfWritePointers(), channels, 0);
    call->midiBuffer.clear();
    plugin.processBlock(noSamples, call->midiBuffer);

    // The file source resamples to the engine's rate, in blocks up to this size: both may change here.
    fileSource.prepare(rate, block);

    preparedBlockSize = block;
    generator.reset();
    samplePosition = 0;
    ready = true;
    rebuildPorts();
    return result;
}

juce::String KorvaneEngine::startOffline(double rate, int block, int numOutputs)
{
    MessageThreadCheck::require("KorvaneEngine::startOffline");
    stopOffline();
    const auto outputs = juce::jlimit(1, maxChannels, numOutputs);
    {
        const juce::ScopedLock lock(call->lock);
        deviceIsRunning = false;
        numDeviceIn = 0;
        numDeviceOut = outputs;
        deviceInputNames.clear();
        deviceOutputNames.clear();
        for (int j = 0; j < outputs; ++j)
            deviceOutputNames.add("Out " + juce::String(j + 1));
        status = preparePlugin(rate, block, inSet, outSet);
    }

    if (rate > 0.0 && block >= 1)
    {
        runner = std::make_unique<OfflineRunner>(*this, rate, block, outputs);
        runner->startThread(juce::Thread::Priority::high);
    }

    if (onDeviceChanged)
        onDeviceChanged();
    return lastStatus();
}

void KorvaneEngine::audioDeviceIOCallbackWithContext(const float* const* inputs, int numInputs,
                                                     float* const* outputs, int numOutputs, int numSamples,
                                                     const juce::AudioIODeviceCallbackContext&)
{
    renderBlock(inputs, numInputs, outputs, numOutputs, numSamples);
}

void KorvaneEngine::audioDeviceAboutToStart(juce::AudioIODevice* device)
{
    if (device == nullptr)
        return;

    juce::AudioChannelSet wantedIn, wantedOut;
    bool hasPlugin = false;
    {
        const juce::ScopedLock lock(call->lock);
        const auto inputMask = device->getActiveInputChannels();
        const auto outputMask = device->getActiveOutputChannels();
        numDeviceIn = countBits(inputMask);
        numDeviceOut = countBits(outputMask);
        deviceInputNames = activeNames(device->getInputChannelNames(), inputMask);
        deviceOutputNames = activeNames(device->getOutputChannelNames(), outputMask);
        deviceIsRunning = true;
        wantedIn = inSet;
        wantedOut = outSet;
        hasPlugin = call->plugin != nullptr;
        if (!hasPlugin)
            rebuildPorts();
    }

    if (hasPlugin)
    {
        const auto result = preparePlugin(device->getCurrentSampleRate(),
                                          device->getCurrentBufferSizeSamples(), wantedIn, wantedOut);
        const juce::ScopedLock lock(call->lock);
        status = result;
    }

    if (onDeviceChanged)
        onDeviceChanged();
}

void KorvaneEngine::audioDeviceStopped()
{
    deviceIsRunning = false;
    if (onDeviceStopped)
        onDeviceStopped();
}

std::shared_ptr<juce::AudioPluginInstance> KorvaneEngine::plugin() const
{
    const juce::ScopedLock lock(call->lock);
    return call->plugin;
}

juce::AudioChannelSet KorvaneEngine::currentIn() const
{
    const juce::ScopedLock lock(call->lock);
    return inSet;
}

juce::AudioChannelSet KorvaneEngine::currentOut() const
{
    const juce::ScopedLock lock(call->lock);
    return outSet;
}

juce::String KorvaneEngine::lastStatus() const
{
    const juce::ScopedLock lock(call->lock);
    return status;
}

SourceParams KorvaneEngine::sourceParams() const
{
    const juce::ScopedLock lock(call->lock);
    return source;
}

juce::String KorvaneEngine::audioFileName() const
{
    const juce::ScopedLock lock(call->lock);
    return fileSource.fileName();
}

double KorvaneEngine::fileSampleRate() const
{
    const juce::ScopedLock lock(call->lock);
    return fileSource.sampleRate();
}

double KorvaneEngine::fileLengthSeconds() const
{
    const juce::ScopedLock lock(call->lock);
    return fileSource.lengthSeconds();
}
