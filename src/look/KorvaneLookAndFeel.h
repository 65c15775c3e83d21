#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

/** The program's look: JUCE's dark scheme in the program's palette, and Japanese text drawn with the Japanese
    typeface even where JUCE's own font list cannot see it. Installed as the default look at start-up. */
class KorvaneLookAndFeel : public juce::LookAndFeel_V4
{
public:
    KorvaneLookAndFeel();
    juce::Typeface::Ptr getTypefaceForFont(const juce::Font& font) override;
};
