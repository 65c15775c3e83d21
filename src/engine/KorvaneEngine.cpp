#include "engine/KorvaneEngine.h"

#include "channels/FormatCatalogue.h"
#include "channels/SpeakerSlots.h"
#include "engine/DecibelGain.h"
#include "engine/EngineClock.h"
#include "engine/EngineLogText.h"
#include "engine/OfflineRunner.h"
#include "engine/TestNotes.h"
#include "session/SessionLog.h"

#include <algorithm>
#include <utility>

namespace
{

float peakOf(const float* samples, int numSamples) noexcept
{
    const auto range = juce::FloatVectorOperations::findMinAndMax(samples, numSamples);
    return std::max(-range.getStart(), range.getEnd());
}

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

// The port names of one side of the plug-in: its speaker labels in its own order, then port numbers.
juce::StringArray vstPortNames(const juce::AudioChannelSet& set, int numPorts)
{
    const auto labels = speakerLabelsOf(set);
    juce::StringArray names;
    for (int i = 0; i < numPorts; ++i)
        names.add(i < labels.size() ? labels[i] : juce::String(i + 1));
    return names;
}
} // namespace

KorvaneEngine::KorvaneEngine()
{
    sourceBuffer.clear();
    midiBuffer.ensureSize(1024); // a block holds at most a few test notes: no allocation while rendering
    generator.reset();
    resetVstChannels();
    rebuildPorts();
}

KorvaneEngine::~KorvaneEngine()
{
    stopOffline();
}

void KorvaneEngine::setPlugin(std::shared_ptr<juce::AudioPluginInstance> newPlugin)
{
    stopOffline();
    const juce::ScopedLock lock(engineLock);
    ready = false;
    if (pluginInstance != nullptr)
        pluginInstance->releaseResources();
    auto old = std::exchange(pluginInstance, std::move(newPlugin));
    old.reset(); // the last reference may go here, inside the lock, never on the rendering thread
}

void KorvaneEngine::stopOffline()
{
    if (runner == nullptr)
        return;
    runner->stopThread(2000);
    runner.reset();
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
    const juce::ScopedLock lock(engineLock);
    ready = false;
    if (pluginInstance == nullptr)
        return "no plug-in";
    if (!(rate > 0.0) || block < 1)
        return "Cannot prepare the plug-in at " + juce::String(rate) + " Hz with blocks of " +
               juce::String(block) + " samples.";

    auto& plugin = *pluginInstance;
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
    if (workBuffer.getNumChannels() != channels || workBuffer.getNumSamples() != block)
        workBuffer.setSize(channels, block, false, false, true);
    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::clear(workBuffer.getWritePointer(c), block);

    // JUCE's VST3 hosting sizes its lists of channel pointers in the first processBlock after a prepare that
    // widens a bus. A block of no samples (which VST3 allows) does that here, so that the rendering thread
    // never allocates.
    juce::AudioBuffer<float> noSamples(workBuffer.getArrayOfWritePointers(), channels, 0);
    midiBuffer.clear();
    plugin.processBlock(noSamples, midiBuffer);

    preparedBlockSize = block;
    generator.reset();
    samplePosition = 0;
    ready = true;
    rebuildPorts();
    return result;
}

juce::String KorvaneEngine::startOffline(double rate, int block, int numOutputs)
{
    stopOffline();
    const auto outputs = juce::jlimit(1, maxChannels, numOutputs);
    {
        const juce::ScopedLock lock(engineLock);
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
        const juce::ScopedLock lock(engineLock);
        const auto inputMask = device->getActiveInputChannels();
        const auto outputMask = device->getActiveOutputChannels();
        numDeviceIn = countBits(inputMask);
        numDeviceOut = countBits(outputMask);
        deviceInputNames = activeNames(device->getInputChannelNames(), inputMask);
        deviceOutputNames = activeNames(device->getOutputChannelNames(), outputMask);
        deviceIsRunning = true;
        wantedIn = inSet;
        wantedOut = outSet;
        hasPlugin = pluginInstance != nullptr;
        if (!hasPlugin)
            rebuildPorts();
    }

    if (hasPlugin)
    {
        const auto result = preparePlugin(device->getCurrentSampleRate(),
                                          device->getCurrentBufferSizeSamples(), wantedIn, wantedOut);
        const juce::ScopedLock lock(engineLock);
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

void KorvaneEngine::renderBlock(const float* const* inputs, int numInputs, float* const* outputs,
                                int numOutputs, int numSamples)
{
    if (numSamples < 1)
        return;
    if (outputs == nullptr)
        numOutputs = 0;

    const juce::ScopedTryLock lock(engineLock);
    if (!lock.isLocked() || !ready || pluginInstance == nullptr || numSamples > preparedBlockSize ||
        numSamples > maxBlockSamples ||
        pluginInstance->getTotalNumInputChannels() > workBuffer.getNumChannels() ||
        pluginInstance->getTotalNumOutputChannels() > workBuffer.getNumChannels())
    {
        for (int j = 0; j < numOutputs; ++j)
            if (outputs[j] != nullptr)
                juce::FloatVectorOperations::clear(outputs[j], numSamples);
        return;
    }

    const auto t0 = engineClockMs();
    const auto* blockRouting = renderRouting;
    const auto numSourcePorts = std::max(1, numSources);

    fillSource(inputs, numInputs, numSourcePorts, numSamples);
    for (int j = 0; j < std::min(numSourcePorts, maxChannels); ++j)
        meters.raise(sourceMeter, j, peakOf(sourceBuffer.getReadPointer(j), numSamples));

    if (workBuffer.getNumSamples() != numSamples)
        workBuffer.setSize(workBuffer.getNumChannels(), numSamples, false, false, true);
    for (int c = 0; c < workBuffer.getNumChannels(); ++c)
        juce::FloatVectorOperations::clear(workBuffer.getWritePointer(c), numSamples);

    routeIntoPlugin(blockRouting, numSourcePorts, numSamples);

    midiBuffer.clear();
    if (midiTestNotes.load())
        addTestNotes(midiBuffer, samplePosition, numSamples, (int)currentSampleRate.load());
    samplePosition += numSamples;

    const auto t1 = engineClockMs();
    if (!bypass.load())
        pluginInstance->processBlock(workBuffer, midiBuffer);
    const auto t2 = engineClockMs();

    const auto vstOutPorts = std::min(numVstOut, workBuffer.getNumChannels());
    for (int k = 0; k < vstOutPorts; ++k)
        meters.raise(vstOutMeter, k, peakOf(workBuffer.getReadPointer(vstOutMap[(size_t)k]), numSamples));

    routeToOutputs(blockRouting, outputs, numOutputs, numSamples);

    const auto t3 = engineClockMs();
    timings.push((float)((t2 - t1) * 1000.0), (float)((t3 - t0) * 1000.0));
    ++blocksProcessed;
}

void KorvaneEngine::fillSource(const float* const* inputs, int numInputs, int numSourcePorts, int numSamples)
{
    for (int j = 0; j < numSourcePorts; ++j)
        juce::FloatVectorOperations::clear(sourceBuffer.getWritePointer(j), numSamples);

    const auto gain = decibelsToGain(source.levelDb);
    switch (source.sourceKind)
    {
    case SourceParams::generator:
        generator.render(sourceBuffer, numSourcePorts, numSamples, currentSampleRate.load(), source);
        break;
    case SourceParams::audioFile:
        if (source.playing && fileSource.isOpen())
            fileSource.render(fileView, numSamples, gain);
        break;
    case SourceParams::deviceInput:
        if (source.playing && inputs != nullptr)
            for (int j = 0; j < std::min(numInputs, numSourcePorts); ++j)
                if (inputs[j] != nullptr)
                    juce::FloatVectorOperations::copyWithMultiply(sourceBuffer.getWritePointer(j), inputs[j],
                                                                  gain, numSamples);
        break;
    default:
        break;
    }
}

void KorvaneEngine::routeIntoPlugin(const Routing* blockRouting, int numSourcePorts, int numSamples)
{
    const auto ports = std::min(numVstIn, workBuffer.getNumChannels());
    for (int k = 0; k < ports && k < (int)blockRouting->vstInSources.size(); ++k)
    {
        auto* destination = workBuffer.getWritePointer(vstInMap[(size_t)k]);
        for (auto s : blockRouting->vstInSources[(size_t)k])
            if (s >= 0 && s < numSourcePorts)
                juce::FloatVectorOperations::add(destination, sourceBuffer.getReadPointer(s), numSamples);
    }

    const auto soloActive = anySoloIn.load();
    for (int k = 0; k < ports; ++k)
    {
        auto* channel = workBuffer.getWritePointer(vstInMap[(size_t)k]);
        if (muteIn[(size_t)k].load() || (soloActive && !soloIn[(size_t)k].load()))
            juce::FloatVectorOperations::clear(channel, numSamples);
        meters.raise(vstInMeter, k, peakOf(channel, numSamples));
    }
}

void KorvaneEngine::routeToOutputs(const Routing* blockRouting, float* const* outputs, int numOutputs,
                                   int numSamples)
{
    for (int j = 0; j < numOutputs; ++j)
        if (outputs[j] != nullptr)
            juce::FloatVectorOperations::clear(outputs[j], numSamples);

    const auto gain = outputGain.load();
    const auto soloActive = anySoloOut.load();
    const auto vstOutPorts = std::min(numVstOut, workBuffer.getNumChannels());
    const auto silenced = outputSilenced.load();

    for (int j = 0; j < std::min(numOutputs, numDeviceOut); ++j)
    {
        auto* output = outputs[j];
        if (output == nullptr)
            continue;
        if (j < (int)blockRouting->deviceOutSources.size())
            for (auto v : blockRouting->deviceOutSources[(size_t)j])
                if (v >= 0 && v < vstOutPorts && !muteOut[(size_t)v].load() &&
                    (!soloActive || soloOut[(size_t)v].load()))
                    juce::FloatVectorOperations::addWithMultiply(
                        output, workBuffer.getReadPointer(vstOutMap[(size_t)v]), gain, numSamples);
        meters.raise(deviceOutMeter, j, peakOf(output, numSamples));
        if (silenced)
            juce::FloatVectorOperations::clear(output, numSamples);
    }
}

void KorvaneEngine::rebuildPorts()
{
    switch (source.sourceKind)
    {
    case SourceParams::audioFile:
        numSources = std::max(1, fileSource.channels());
        break;
    case SourceParams::deviceInput:
        numSources = std::max(1, numDeviceIn);
        break;
    default:
        numSources = 1;
        break;
    }

    NodePorts fresh;
    fresh.numSources = numSources;
    fresh.numVstIn = numVstIn;
    fresh.numVstOut = numVstOut;
    fresh.numDeviceOut = numDeviceOut;
    fresh.numDeviceIn = numDeviceIn;
    for (int i = 0; i < numSources; ++i)
    {
        if (source.sourceKind == SourceParams::audioFile)
            fresh.sourceNames.add("Ch " + juce::String(i + 1));
        else if (source.sourceKind == SourceParams::deviceInput)
            fresh.sourceNames.add(i < deviceInputNames.size() ? deviceInputNames[i]
                                                              : "In " + juce::String(i + 1));
        else
            fresh.sourceNames.add("Gen");
    }
    fresh.vstInNames = vstPortNames(inSet, numVstIn);
    fresh.vstOutNames = vstPortNames(outSet, numVstOut);
    for (int j = 0; j < numDeviceOut; ++j)
        fresh.deviceOutNames.add(j < deviceOutputNames.size() ? deviceOutputNames[j]
                                                              : "Out " + juce::String(j + 1));
    ports = std::move(fresh);

    // The file fills the first min(ports, file channels) source channels, at least one.
    const auto fileChannels = juce::jlimit(1, maxChannels, std::min(numSources, fileSource.channels()));
    fileView.setDataToReferTo(sourceBuffer.getArrayOfWritePointers(), fileChannels, maxBlockSamples);
}

void KorvaneEngine::setSourceParams(const SourceParams& params)
{
    const juce::ScopedLock lock(engineLock);
    source = params;
    rebuildPorts();
}

juce::String KorvaneEngine::loadAudioFile(const juce::File& file)
{
    const juce::ScopedLock lock(engineLock);
    auto result = fileSource.load(file, currentSampleRate.load(), currentBlockSize.load());
    rebuildPorts();
    return result;
}

NodePorts KorvaneEngine::getPorts() const
{
    const juce::ScopedLock lock(engineLock);
    return ports;
}

void KorvaneEngine::setRouting(const Routing& newRouting)
{
    auto fresh = std::make_shared<const Routing>(newRouting);
    {
        const juce::ScopedLock lock(engineLock);
        renderRouting = fresh.get();
        std::swap(publishedRouting, fresh);
    }
    fresh.reset(); // the old routing, which no block can be using any more
    SessionLog::get().log("NODES", routingLogText(newRouting));
}

void KorvaneEngine::setBypass(bool on)
{
    bypass = on;
}

void KorvaneEngine::setMidiTestNotes(bool on)
{
    midiTestNotes = on;
}

void KorvaneEngine::setOutputSilenced(bool on)
{
    outputSilenced = on;
}

void KorvaneEngine::setOutputGain(float linearGain)
{
    outputGain = linearGain;
}

void KorvaneEngine::setMuteSolo(bool isIn, int channel, bool mute, bool solo)
{
    if (channel >= 0 && channel < maxChannels)
    {
        auto& mutes = isIn ? muteIn : muteOut;
        auto& solos = isIn ? soloIn : soloOut;
        mutes[(size_t)channel] = mute;
        solos[(size_t)channel] = solo;
        const auto any =
            std::any_of(solos.begin(), solos.end(), [](const auto& flag) { return flag.load(); });
        (isIn ? anySoloIn : anySoloOut) = any;
    }
    SessionLog::get().log("MUTESOLO", muteSoloLogText(isIn, channel, mute, solo));
}

float KorvaneEngine::takeMeterPeak(int kind, int channel)
{
    return meters.take(kind, channel);
}

void KorvaneEngine::drainTimings(std::vector<TimingSample>& out)
{
    timings.drain(out);
}

std::shared_ptr<juce::AudioPluginInstance> KorvaneEngine::plugin() const
{
    const juce::ScopedLock lock(engineLock);
    return pluginInstance;
}

juce::AudioChannelSet KorvaneEngine::currentIn() const
{
    const juce::ScopedLock lock(engineLock);
    return inSet;
}

juce::AudioChannelSet KorvaneEngine::currentOut() const
{
    const juce::ScopedLock lock(engineLock);
    return outSet;
}

juce::String KorvaneEngine::lastStatus() const
{
    const juce::ScopedLock lock(engineLock);
    return status;
}

SourceParams KorvaneEngine::sourceParams() const
{
    const juce::ScopedLock lock(engineLock);
    return source;
}

juce::String KorvaneEngine::audioFileName() const
{
    const juce::ScopedLock lock(engineLock);
    return fileSource.fileName();
}

double KorvaneEngine::fileSampleRate() const
{
    const juce::ScopedLock lock(engineLock);
    return fileSource.sampleRate();
}

double KorvaneEngine::fileLengthSeconds() const
{
    const juce::ScopedLock lock(engineLock);
    return fileSource.lengthSeconds();
}
