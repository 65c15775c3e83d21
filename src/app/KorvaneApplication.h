#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

class KorvaneApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Korvane"; }
    const juce::String getApplicationVersion() override { return "0.1.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void initialise(const juce::String&) override;
    void shutdown() override;
};
