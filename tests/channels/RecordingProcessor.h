/*
 * Test processor built on PlainProcessor whose buses come from a list and whose layout answers
 * come from a callback; each query is logged in asked before the callback decides.
 */
#pragma once
#include "support/PlainProcessor.h"

#include <functional>
#include <juce_audio_processors/juce_audio_processors.h>
#include <vector>

/** A processor whose buses are given by the test; it records every layout JUCE asks it about and answers with
    the test's rule. */
class RecordingProcessor : public PlainProcessor<juce::AudioProcessor>
{
public:
    using Rule = std::function<bool(const BusesLayout&)>;

    struct Bus
    {
        bool isInput;
        juce::String name;
        juce::AudioChannelSet set;
        /* Buses are enabled unless a test says otherwise. */
        bool enabledByDefault = true;
    };

    RecordingProcessor(const std::vector<Bus>& buses, Rule ruleToUse)
        : PlainProcessor(propertiesOf(buses)), rule(std::move(ruleToUse))
    {
    }

    /* mutable because isBusesLayoutSupported is const; entries keep the order of the queries,
       repeats included. */
    mutable std::vector<BusesLayout> asked;

    bool isBusesLayoutSupported(const BusesLayout& layout) const override
    {
        asked.push_back(layout);
        return rule(layout);
    }

    const juce::String getName() const override { return "Recording"; }
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}

private:
    /* static so it can build the base-class properties before rule is initialised. */
    static BusesProperties propertiesOf(const std::vector<Bus>& buses)
    {
        BusesProperties properties;

        for (const auto& bus : buses)
            properties.addBus(bus.isInput, bus.name, bus.set, bus.enabledByDefault);

        return properties;
    }

    Rule rule;
};
