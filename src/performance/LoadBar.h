#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

/** A one-line load meter: its title, a bar filled to the average load (in percent of the block time, coloured
    by how close it is to 100 %), a mark at the maximum, and a text. Message thread. */
class LoadBar : public juce::Component
{
public:
    explicit LoadBar(const juce::String& title);

    /** Shows new values and repaints. */
    void setValues(float averagePercent, float maximumPercent, const juce::String& text);

    const juce::String& getText() const { return text; }

    /** The fill colour for an average load: red from 100 %, orange from 80, yellow from 60, else green. */
    static juce::uint32 fillColourFor(float averagePercent);

    /** Where the bar lies for a meter of that size. */
    static juce::Rectangle<int> barAreaOf(juce::Rectangle<int> bounds);

    void paint(juce::Graphics&) override;

private:
    const juce::String title;
    float average = 0.0f;
    float maximum = 0.0f;
    juce::String text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LoadBar)
};
