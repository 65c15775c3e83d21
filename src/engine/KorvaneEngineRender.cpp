/*
 * Renders one block in stages. It fills the source channels, routes them into the plug-in's work
 * buffer with input mute / solo, adds test notes, and times processBlock. Then it mixes the
 * plug-in outputs into the device outputs with output mute / solo, gain and silencing. Meters are
 * raised at each of the four stages, and each completed block pushes one timing sample. All of it
 * runs under a try-lock on call->lock, so the message thread's changes to the source, the ports
 * and the routing never land in the middle of a block.
 */
#include "engine/KorvaneEngine.h"

#include "engine/DecibelGain.h"
#include "engine/EngineClock.h"
#include "engine/TestNotes.h"

#include <algorithm>

namespace
{
float peakOf(const float* samples, int numSamples) noexcept
{
    const auto range = juce::FloatVectorOperations::findMinAndMax(samples, numSamples);
    return std::max(-range.getStart(), range.getEnd());
}
} // namespace

void KorvaneEngine::renderBlock(const float* const* inputs, int numInputs, float* const* outputs,
                                int numOutputs, int numSamples)
{
    // An empty block returns without touching the outputs.
    if (numSamples < 1)
        return;
    if (outputs == nullptr)
        numOutputs = 0;

    // If the lock is busy, the engine is unprepared, or the block does not fit the prepared size
    // or the work buffer's channels, the block comes out silent instead of waiting; it is neither
    // timed nor counted.
    const juce::ScopedTryLock lock(call->lock);
    if (!lock.isLocked() || !ready || call->plugin == nullptr || numSamples > preparedBlockSize ||
        numSamples > maxBlockSamples ||
        call->plugin->getTotalNumInputChannels() > call->workBuffer.getNumChannels() ||
        call->plugin->getTotalNumOutputChannels() > call->workBuffer.getNumChannels())
    {
        for (int j = 0; j < numOutputs; ++j)
            if (outputs[j] != nullptr)
                juce::FloatVectorOperations::clear(outputs[j], numSamples);
        return;
    }

    const auto t0 = engineClockMs();
    // The pointer is read once so that the whole block uses one routing; setRouting swaps it only
    // under this lock.
    const auto* blockRouting = renderRouting;
    const auto numSourcePorts = std::max(1, numSources);

    fillSource(inputs, numInputs, numSourcePorts, numSamples);
    for (int j = 0; j < std::min(numSourcePorts, maxChannels); ++j)
        meters.raise(sourceMeter, j, peakOf(sourceBuffer.getReadPointer(j), numSamples));

    // avoidReallocating is set, so a block shorter than the allocated size only changes the
    // buffer's length and allocates nothing.
    if (call->workBuffer.getNumSamples() != numSamples)
        call->workBuffer.setSize(call->workBuffer.getNumChannels(), numSamples, false, false, true);
    // Every work channel is cleared, including those no port maps to, so routing can add into them
    // and the plug-in never gets the last block's output.
    for (int c = 0; c < call->workBuffer.getNumChannels(); ++c)
        juce::FloatVectorOperations::clear(call->workBuffer.getWritePointer(c), numSamples);

    routeIntoPlugin(blockRouting, numSourcePorts, numSamples);

    call->midiBuffer.clear();
    if (midiTestNotes.load())
        addTestNotes(call->midiBuffer, samplePosition, numSamples, (int)currentSampleRate.load());
    // The position advances on every rendered block, notes or not.
    samplePosition += numSamples;

    const auto t1 = engineClockMs();
    if (!bypass.load())
    {
        auto& current = *call;
        // enter and leave bracket processBlock on the call object itself, reached through this
        // reference; when leave reports abandonment, the return skips the meters, outputs and
        // timings that would touch the engine.
        current.enter(t1);
        current.plugin->processBlock(current.workBuffer, current.midiBuffer);
        // Abandoned meanwhile (stopOffline gave up waiting): the engine may be gone; only the call is left.
        if (!current.leave())
            return;
    }
    const auto t2 = engineClockMs();

    // With bypass on, the work buffer still holds the routed inputs, so the VST OUT ports show
    // whatever input landed in their mapped channels.
    const auto vstOutPorts = std::min(numVstOut, call->workBuffer.getNumChannels());
    for (int k = 0; k < vstOutPorts; ++k)
        meters.raise(vstOutMeter, k,
                     peakOf(call->workBuffer.getReadPointer(vstOutMap[(size_t)k]), numSamples));

    routeToOutputs(blockRouting, outputs, numOutputs, numSamples);

    const auto t3 = engineClockMs();
    // Both times are stored in microseconds: t2 - t1 is the plug-in alone, t3 - t0 the whole
    // block; 0.35 ms in processBlock is stored as 350.
    timings.push((float)((t2 - t1) * 1000.0), (float)((t3 - t0) * 1000.0));
    ++blocksProcessed;
}

void KorvaneEngine::fillSource(const float* const* inputs, int numInputs, int numSourcePorts, int numSamples)
{
    for (int j = 0; j < numSourcePorts; ++j)
        juce::FloatVectorOperations::clear(sourceBuffer.getWritePointer(j), numSamples);

    // The level in dB becomes a linear gain for the file and device-input sources; the generator
    // gets the whole source settings instead.
    const auto gain = decibelsToGain(source.levelDb);
    switch (source.sourceKind)
    {
    case SourceParams::generator:
        generator.render(sourceBuffer, numSourcePorts, numSamples, currentSampleRate.load(), source);
        break;
    case SourceParams::audioFile:
        // A stopped or closed file leaves the source channels silent from the clear above.
        if (source.playing && fileSource.isOpen())
            fileSource.render(fileView, numSamples, gain);
        break;
    case SourceParams::deviceInput:
        // Device inputs beyond the source ports are ignored, and a null input channel stays
        // silent.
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
    const auto inPorts = std::min(numVstIn, call->workBuffer.getNumChannels());
    // Each VST IN port sums every listed source port into its mapped work channel; indices outside
    // the current source ports are skipped, so a routing made for more ports still works after the
    // ports shrink.
    for (int k = 0; k < inPorts && k < (int)blockRouting->vstInSources.size(); ++k)
    {
        auto* destination = call->workBuffer.getWritePointer(vstInMap[(size_t)k]);
        for (auto s : blockRouting->vstInSources[(size_t)k])
            if (s >= 0 && s < numSourcePorts)
                juce::FloatVectorOperations::add(destination, sourceBuffer.getReadPointer(s), numSamples);
    }

    // Mute and solo act after summing, so the VST IN meter shows what the plug-in gets; with solo
    // only on channel 1, channels 0 and 2 are cleared.
    const auto soloActive = anySoloIn.load();
    for (int k = 0; k < inPorts; ++k)
    {
        auto* channel = call->workBuffer.getWritePointer(vstInMap[(size_t)k]);
        if (muteIn[(size_t)k].load() || (soloActive && !soloIn[(size_t)k].load()))
            juce::FloatVectorOperations::clear(channel, numSamples);
        meters.raise(vstInMeter, k, peakOf(channel, numSamples));
    }
}

void KorvaneEngine::routeToOutputs(const Routing* blockRouting, float* const* outputs, int numOutputs,
                                   int numSamples)
{
    // Every output is cleared first, so those beyond numDeviceOut stay silent.
    for (int j = 0; j < numOutputs; ++j)
        if (outputs[j] != nullptr)
            juce::FloatVectorOperations::clear(outputs[j], numSamples);

    const auto gain = outputGain.load();
    const auto soloActive = anySoloOut.load();
    const auto vstOutPorts = std::min(numVstOut, call->workBuffer.getNumChannels());
    const auto silenced = outputSilenced.load();

    for (int j = 0; j < std::min(numOutputs, numDeviceOut); ++j)
    {
        auto* output = outputs[j];
        if (output == nullptr)
            continue;
        // VST OUT mute and solo are checked per source port in this mix, so a port feeding several
        // outputs is muted in all of them.
        if (j < (int)blockRouting->deviceOutSources.size())
            for (auto v : blockRouting->deviceOutSources[(size_t)j])
                if (v >= 0 && v < vstOutPorts && !muteOut[(size_t)v].load() &&
                    (!soloActive || soloOut[(size_t)v].load()))
                    juce::FloatVectorOperations::addWithMultiply(
                        output, call->workBuffer.getReadPointer(vstOutMap[(size_t)v]), gain, numSamples);
        // The meter is raised before silencing, so it still shows the level of a silenced output.
        meters.raise(deviceOutMeter, j, peakOf(output, numSamples));
        if (silenced)
            juce::FloatVectorOperations::clear(output, numSamples);
    }
}
