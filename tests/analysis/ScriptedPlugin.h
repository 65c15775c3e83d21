#pragma once

#include "support/PlainProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

/** An in-process plug-in whose latency, 64-bit support and output a test scripts, and which records how the
    host prepared, released and processed it. Lets the analysis be checked sample by sample without a VST3
   module. */
class ScriptedPlugin : public PlainProcessor<juce::AudioPluginInstance>
{
public:
    struct Prepare
    {
        double sampleRate;
        int blockSize;
        bool doublePrecision;
    };

    using Buses = juce::AudioProcessor::BusesProperties;

    explicit ScriptedPlugin(const Buses& buses = stereoEffect()) : PlainProcessor(buses) {}

    static Buses stereoEffect()
    {
        return Buses()
            .withInput("Input", juce::AudioChannelSet::stereo())
            .withOutput("Output", juce::AudioChannelSet::stereo());
    }

    int latency = 0; // reported from the first prepare on
    bool reportsDoublePrecision = false;
    // Called after the input was recorded; the block index counts from 0 at each prepare.
    std::function<void(juce::AudioBuffer<float>&, int block)> onProcess;
    std::function<void(juce::AudioBuffer<double>&, int block)> onProcessDouble;
    std::function<void(double sampleRate, int blockSize)> onPrepare;

    std::vector<Prepare> prepares;
    int releases = 0;
    int blocksSincePrepare = 0;
    std::vector<float> fedSincePrepare; // every sample of every block as it arrived, channel after channel

    void prepareToPlay(double sampleRate, int maximumBlockSize) override
    {
        prepares.push_back({sampleRate, maximumBlockSize, isUsingDoublePrecision()});
        blocksSincePrepare = 0;
        fedSincePrepare.clear();
        setLatencySamples(latency);

        if (onPrepare)
            onPrepare(sampleRate, maximumBlockSize);
    }

    void releaseResources() override { ++releases; }

    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        for (int k = 0; k < buffer.getNumChannels(); ++k)
            fedSincePrepare.insert(fedSincePrepare.end(), buffer.getReadPointer(k),
                                   buffer.getReadPointer(k) + buffer.getNumSamples());

        if (onProcess)
            onProcess(buffer, blocksSincePrepare);

        ++blocksSincePrepare;
    }

    void processBlock(juce::AudioBuffer<double>& buffer, juce::MidiBuffer&) override
    {
        if (onProcessDouble)
            onProcessDouble(buffer, blocksSincePrepare);

        ++blocksSincePrepare;
    }

    bool supportsDoublePrecisionProcessing() const override { return reportsDoublePrecision; }

    void fillInPluginDescription(juce::PluginDescription& description) const override
    {
        description.name = "Scripted";
        description.pluginFormatName = "Scripted";
        description.isInstrument = getTotalNumInputChannels() == 0 && getTotalNumOutputChannels() > 0;
        description.numInputChannels = getTotalNumInputChannels();
        description.numOutputChannels = getTotalNumOutputChannels();
    }

    const juce::String getName() const override { return "Scripted"; }
};
