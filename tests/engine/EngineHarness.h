#pragma once
#include "engine/KorvaneEngine.h"
#include "support/FixtureHost.h"

#include <memory>
#include <vector>

/** Device outputs for driving a KorvaneEngine block by block from the test, as a device callback would. */
class EngineOutputs
{
public:
    explicit EngineOutputs(int numChannels, int capacity = KorvaneEngine::maxBlockSamples);

    /** One block of numSamples into these outputs, with optional device inputs. */
    void render(KorvaneEngine& engine, int numSamples, const float* const* inputs = nullptr,
                int numInputs = 0);

    /** Blocks of blockSize until numSamples samples have gone by; channel's samples appended to recorded. */
    std::vector<float> record(KorvaneEngine& engine, int channel, int numSamples, int blockSize);

    float sample(int channel, int index) const { return buffer.getSample(channel, index); }
    /** Every output sample set to value (to see what a block leaves behind). */
    void fill(float value);

    juce::AudioBuffer<float> buffer;
    std::vector<float*> pointers;
};

/** A fixture plug-in as the engine takes it. */
std::shared_ptr<juce::AudioPluginInstance> sharedFixture(FixtureHost& host, const juce::String& name);

/** A routing that patches source port s into VST IN ports (vstIn[k] lists the sources of port k) and VST OUT
    ports into device outputs. */
Routing makeRouting(std::vector<std::vector<int>> vstIn, std::vector<std::vector<int>> deviceOut);

/** The generator at a fixed level and signal, playing. */
SourceParams generatorParams(int signal, float levelDb = -20.0f, double frequencyHz = 1000.0);

/** A sound device for audioDeviceAboutToStart: the named channels, all active, at this rate and block size.
 */
class FakeDevice : public juce::AudioIODevice
{
public:
    FakeDevice(juce::StringArray inputs, juce::StringArray outputs, double rate = 48000.0, int block = 256);

    juce::StringArray getOutputChannelNames() override { return outputNames; }
    juce::StringArray getInputChannelNames() override { return inputNames; }
    juce::Array<double> getAvailableSampleRates() override { return {rate}; }
    juce::Array<int> getAvailableBufferSizes() override { return {block}; }
    int getDefaultBufferSize() override { return block; }
    juce::String open(const juce::BigInteger&, const juce::BigInteger&, double, int) override { return {}; }
    void close() override {}
    bool isOpen() override { return true; }
    void start(juce::AudioIODeviceCallback*) override {}
    void stop() override {}
    bool isPlaying() override { return true; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return block; }
    double getCurrentSampleRate() override { return rate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return activeInputs; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    juce::BigInteger activeInputs, activeOutputs;

private:
    juce::StringArray inputNames, outputNames;
    double rate;
    int block;
};
