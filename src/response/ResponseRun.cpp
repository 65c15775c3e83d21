/*
 * Drives one plug-in instance block by block. restart() prepares it at the fixed rate and block
 * size, sizes the shared buffer and empties the scan and the recording. Each processBlock() call
 * then copies the signal at the running position into the inputs, adds test notes when there is no
 * main input, processes the block in place, scans it and appends the main outputs to the
 * recording. The position keeps counting across clearRecording(), so a signal stays continuous
 * while only the part wanted is kept.
 */
#include "response/ResponseRun.h"

#include "analysis/EnabledChannels.h"
#include "engine/TestNotes.h"

#include <algorithm>
#include <cmath>

ResponseRun::ResponseRun(juce::AudioPluginInstance& instanceToRun, double rate)
    : instance(instanceToRun), sampleRate(rate)
{
    midi.ensureSize(1024);
    restart();
}

ResponseRun::~ResponseRun()
{
    instance.releaseResources();
}

void ResponseRun::restart()
{
    instance.releaseResources();
    instance.setRateAndBufferSizeDetails(sampleRate, blockSize);
    instance.prepareToPlay(sampleRate, blockSize);

    inputs = mainBusChannels(instance, true);
    outputs = mainBusChannels(instance, false);
    const auto channels =
        std::max({1, countEnabledChannels(instance, true), countEnabledChannels(instance, false)});
    buffer.setSize(channels, blockSize);
    outputScan = {};
    recorded.assign((size_t)outputs, {});
    processed = 0;
}

void ResponseRun::clearRecording()
{
    for (auto& channel : recorded)
        channel.clear();
}

void ResponseRun::processBlock(const Signal& signal, bool everyInput)
{
    buffer.clear();
    // With two inputs and everyInput false, only channel 0 gets the signal; the count is also
    // capped by the buffer's channels.
    const int fed = std::min(everyInput ? inputs : std::min(inputs, 1), buffer.getNumChannels());

    for (int j = 0; j < blockSize; ++j)
    {
        const auto value = (float)signal(processed + j);

        for (int k = 0; k < fed; ++k)
            buffer.setSample(k, j, value);
    }

    if (inputs == 0)
        addTestNotes(midi, processed, blockSize, (int)std::lround(sampleRate));

    instance.processBlock(buffer, midi);
    midi.clear();
    // processed is always a multiple of blockSize, so this is the block's index: 512 / 256 gives
    // block 2.
    outputScan.scan(buffer, (int)(processed / blockSize));

    // Outputs beyond the buffer's channels are not recorded.
    for (int k = 0; k < std::min(outputs, buffer.getNumChannels()); ++k)
    {
        const auto* samples = buffer.getReadPointer(k);
        recorded[(size_t)k].insert(recorded[(size_t)k].end(), samples, samples + blockSize);
    }

    processed += blockSize;
}
