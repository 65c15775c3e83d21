/*
 * Implements the test harness that drives KorvaneEngine from a test as a device callback would.
 * EngineOutputs owns a cleared output buffer and a fixed array of channel pointers into it,
 * renders blocks through renderBlock, and records one channel across several blocks. Free helpers
 * build a shared plug-in, a routing or generator parameters, and FakeDevice reports every named
 * channel as active.
 */
#include "engine/EngineHarness.h"

EngineOutputs::EngineOutputs(int numChannels, int capacity) : buffer(numChannels, capacity)
{
    buffer.clear();
    // The pointers are taken once and stay valid because the buffer is never resized afterwards.
    for (int c = 0; c < numChannels; ++c)
        pointers.push_back(buffer.getWritePointer(c));
}

void EngineOutputs::render(KorvaneEngine& engine, int numSamples, const float* const* inputs, int numInputs)
{
    // numSamples must not exceed the buffer's capacity, since the engine writes that many samples
    // through each pointer.
    engine.renderBlock(inputs, numInputs, pointers.data(), (int)pointers.size(), numSamples);
}

std::vector<float> EngineOutputs::record(KorvaneEngine& engine, int channel, int numSamples, int blockSize)
{
    std::vector<float> recorded;
    for (int done = 0; done < numSamples; done += blockSize)
    {
        // The last block may be shorter, for example 1000 samples in 256-sample blocks renders
        // 256, 256, 256 and 232.
        const auto length = std::min(blockSize, numSamples - done);
        render(engine, length);
        recorded.insert(recorded.end(), buffer.getReadPointer(channel),
                        buffer.getReadPointer(channel) + length);
    }
    return recorded;
}

void EngineOutputs::fill(float value)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        juce::FloatVectorOperations::fill(buffer.getWritePointer(c), value, buffer.getNumSamples());
}

std::shared_ptr<juce::AudioPluginInstance> sharedFixture(FixtureHost& host, const juce::String& name)
{
    return std::shared_ptr<juce::AudioPluginInstance>(host.load(name));
}

Routing makeRouting(std::vector<std::vector<int>> vstIn, std::vector<std::vector<int>> deviceOut)
{
    Routing routing;
    routing.vstInSources = std::move(vstIn);
    routing.deviceOutSources = std::move(deviceOut);
    return routing;
}

SourceParams generatorParams(int signal, float levelDb, double frequencyHz)
{
    SourceParams params;
    params.sourceKind = SourceParams::generator;
    params.signal = signal;
    params.levelDb = levelDb;
    params.frequencyHz = frequencyHz;
    params.playing = true;
    return params;
}

FakeDevice::FakeDevice(juce::StringArray inputs, juce::StringArray outputs, double sampleRate, int blockSize)
    : juce::AudioIODevice("Fake", "Fake"), inputNames(std::move(inputs)), outputNames(std::move(outputs)),
      rate(sampleRate), block(blockSize)
{
    // Every named channel starts active, for example bits 0 to 69 for 70 names.
    activeInputs.setRange(0, inputNames.size(), true);
    activeOutputs.setRange(0, outputNames.size(), true);
}
