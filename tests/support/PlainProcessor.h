#pragma once
#include <juce_audio_processors/juce_audio_processors.h>

/** The answers of a processor made only for tests and benchmarks: no tail, no MIDI, no editor, one program,
    no state. `Base` is juce::AudioProcessor or juce::AudioPluginInstance; the class under test adds its name,
    its processing and whatever else it is about. */
template <typename Base>
class PlainProcessor : public Base
{
public:
    using Base::Base;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock&) override {}
    void setStateInformation(const void*, int) override {}
};
