/*
 * Drives one plug-in instance block by block for the extra checks, and provides the comparison
 * helpers they use on its recordings. prepare sets the rate and block size and sizes the buffer.
 * Each processBlock fills the input, adds test notes for instruments, and processes, optionally
 * counting realtime calls. It then records the MIDI, scans the output and records the audio, in
 * that order. restart prepares again, and resetScan clears the scan, recordings, call counts and
 * block number.
 */
#include "analysis/CheckRun.h"

#include "analysis/EnabledChannels.h"
#include "analysis/NoiseFill.h"
#include "analysis/OutputCheck.h"
#include "engine/TestNotes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

CheckRun::CheckRun(juce::AudioPluginInstance& instanceToRun, bool recordOutput)
    : instance(instanceToRun), record(recordOutput),
      playsNotes(instanceToRun.getPluginDescription().isInstrument)
{
    midi.ensureSize(1024);
    prepare();
}

CheckRun::~CheckRun()
{
    instance.releaseResources();
}

void CheckRun::prepare()
{
    instance.releaseResources();
    instance.setRateAndBufferSizeDetails(sampleRate, blockSize);
    instance.prepareToPlay(sampleRate, blockSize);

    // The buffer is as wide as the larger of the enabled input and output channel counts, with at
    // least one channel, because the plug-in processes in place on this one buffer.
    const auto channels =
        std::max({1, countEnabledChannels(instance, true), countEnabledChannels(instance, false)});
    buffer.setSize(channels, blockSize);
}

void CheckRun::restart()
{
    prepare();
    resetScan();
}

void CheckRun::resetScan()
{
    outputScan = {};
    recorded.clear();
    recordedMidi.clear();
    callCounts = {};
    blocks = 0;
}

void CheckRun::processBlock(const Input& input)
{
    input(buffer, blocks);

    // Notes are placed by the run's sample count so far: block 3 at 256 samples starts at sample
    // 768.
    if (playsNotes)
        addTestNotes(midi, (juce::int64)blocks * blockSize, blockSize, (int)sampleRate);

    if (counting)
    {
        // Only the plug-in's own call lies between start and stop, so filling the input, adding
        // notes and recording are not counted.
        RealtimeCallCounter::start();
        instance.processBlock(buffer, midi);
        const auto counts = RealtimeCallCounter::stop();
        callCounts.allocations += counts.allocations;
        callCounts.blockingLocks += counts.blockingLocks;
    }
    else
    {
        instance.processBlock(buffer, midi);
    }

    if (record)
        for (const auto event : midi)
        {
            const auto* bytes = event.data;
            // Each event is stored as its block and sample position, one byte each, followed by
            // its raw bytes. With 256-sample blocks, the position fits in a byte.
            recordedMidi.push_back((juce::uint8)blocks);
            recordedMidi.push_back((juce::uint8)event.samplePosition);
            recordedMidi.insert(recordedMidi.end(), bytes, bytes + event.numBytes);
        }

    // Clearing after recording keeps the events the plug-in put out from being passed back in on
    // the next block.
    midi.clear();
    outputScan.scan(buffer, blocks);

    // Channels are appended one after another within each block; describeDifference relies on this
    // layout to turn an index back into a block, channel and sample.
    if (record)
        for (int k = 0; k < buffer.getNumChannels(); ++k)
            recorded.insert(recorded.end(), buffer.getReadPointer(k), buffer.getReadPointer(k) + blockSize);

    ++blocks;
}

void CheckRun::processBlocks(const Input& input, int count)
{
    for (int i = 0; i < count; ++i)
        processBlock(input);
}

CheckRun::Input noiseInput(float amplitude, juce::int64 seed)
{
    // The generator is shared by every copy of the Input, so successive blocks continue one noise
    // stream rather than restarting it.
    auto random = std::make_shared<juce::Random>(seed);
    return [random, amplitude](juce::AudioBuffer<float>& buffer, int)
    { fillWithNoise(buffer, *random, amplitude); };
}

long firstDifference(const std::vector<float>& a, const std::vector<float>& b, double tolerance,
                     double& largest)
{
    largest = 0.0;
    long first = -1;
    const auto size = std::min(a.size(), b.size());

    for (size_t i = 0; i < size; ++i)
    {
        // Two NaNs count as equal and add nothing to largest.
        const bool bothNaN = std::isnan(a[i]) && std::isnan(b[i]);
        const double difference = bothNaN ? 0.0 : std::abs((double)a[i] - (double)b[i]);
        const bool differs = !bothNaN && !(difference <= tolerance); // a lone NaN makes the difference NaN

        if (differs && first < 0)
            first = (long)i;

        if (!std::isnan(difference))
            largest = std::max(largest, difference);
    }

    // Equal prefixes of different lengths differ at the end of the shorter one: sizes 512 and 768
    // with no other difference give 512.
    if (first < 0 && a.size() != b.size())
        first = (long)size;

    return first;
}

juce::String describeDifference(const std::vector<float>& a, const std::vector<float>& b, long index,
                                int channels)
{
    // With 2 channels a block spans 512 values. Index 1300 is then block 2, with 276 left over,
    // giving channel index 1 and sample 20, as passed to firstAtText.
    const long perBlock = (long)channels * CheckRun::blockSize;
    const auto valueAt = [index](const std::vector<float>& v) -> juce::String
    {
        if (index >= (long)v.size())
            return "none";

        char text[32];
        std::snprintf(text, sizeof(text), "%.7g", (double)v[(size_t)index]);
        return text;
    };

    return firstAtText((int)(index / perBlock), (int)((index % perBlock) / CheckRun::blockSize),
                       (int)(index % CheckRun::blockSize), valueAt(a) + " vs " + valueAt(b));
}
