/*
 * Holds the message-thread side of the engine: the source settings, file loading, the routing, the
 * control flags, mute and solo, and reads of the meters and timings. Anything the render side
 * reads as plain data is changed under call->lock, so a block sees either all of a change or none
 * of it. That covers the source, the port layout, the file view and the routing pointer. The
 * flags, the gain and mute / solo go through atomics without the lock. rebuildPorts derives the
 * port columns from the source kind and the channel counts, so it runs under the lock after
 * anything that changes them.
 */
#include "engine/KorvaneEngine.h"

#include "channels/SpeakerSlots.h"
#include "engine/EngineLogText.h"
#include "log/SessionLog.h"
#include "platform/MessageThreadCheck.h"

#include <algorithm>
#include <utility>

namespace
{
// The port names of one side of the plug-in: its speaker labels in its own order, then port numbers.
juce::StringArray vstPortNames(const juce::AudioChannelSet& set, int numPorts)
{
    // Labels past numPorts are ignored, and ports past the labels get numbers; two labels and
    // numPorts 3 give the two labels, then "3".
    const auto labels = speakerLabelsOf(set);
    juce::StringArray names;
    for (int i = 0; i < numPorts; ++i)
        names.add(i < labels.size() ? labels[i] : juce::String(i + 1));
    return names;
}
} // namespace

void KorvaneEngine::rebuildPorts()
{
    // File and device input give one source port per channel, but never fewer than one, so a
    // closed file or a device without inputs still shows a port; every other kind gives exactly
    // one.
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
    // fileView aliases the first fileChannels rows of sourceBuffer, so the file renders straight
    // into the source channels without a copy; with the generator kind (one port) and a stereo
    // file open, the view has one channel.
    fileView.setDataToReferTo(sourceBuffer.getArrayOfWritePointers(), fileChannels, maxBlockSamples);
}

void KorvaneEngine::setSourceParams(const SourceParams& params)
{
    MessageThreadCheck::require("KorvaneEngine::setSourceParams");
    const juce::ScopedLock lock(call->lock);
    source = params;
    rebuildPorts();
}

juce::String KorvaneEngine::loadAudioFile(const juce::File& file)
{
    const juce::ScopedLock lock(call->lock);
    auto result = fileSource.load(file, currentSampleRate.load(), currentBlockSize.load());
    rebuildPorts();
    return result;
}

NodePorts KorvaneEngine::getPorts() const
{
    const juce::ScopedLock lock(call->lock);
    return ports;
}

void KorvaneEngine::setRouting(const Routing& newRouting)
{
    MessageThreadCheck::require("KorvaneEngine::setRouting");
    auto fresh = std::make_shared<const Routing>(newRouting);
    {
        const juce::ScopedLock lock(call->lock);
        // The pointer is switched under the lock, so no block sits between reading it and using
        // it; the swap leaves the old routing in fresh, to be released on the message thread after
        // the lock.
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
    MessageThreadCheck::require("KorvaneEngine::setMuteSolo");
    // A channel outside 0..63 changes no flag but is still logged.
    if (channel >= 0 && channel < maxChannels)
    {
        auto& mutes = isIn ? muteIn : muteOut;
        auto& solos = isIn ? soloIn : soloOut;
        mutes[(size_t)channel] = mute;
        solos[(size_t)channel] = solo;
        // The any-solo flag is recomputed over all 64 channels rather than toggled, so clearing
        // the last solo ends solo mode on that side.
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
