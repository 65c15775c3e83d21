/*
 * Sets the program's palette colours on the standard JUCE widgets and routes font lookups to a
 * Japanese typeface whenever japaneseTypefaceFor offers one, falling back to LookAndFeel_V4's
 * choice otherwise.
 */
#include "app/KorvaneLookAndFeel.h"

#include "app/Palette.h"
#include "platform/JapaneseFont.h"

KorvaneLookAndFeel::KorvaneLookAndFeel()
{
    setColour(juce::ResizableWindow::backgroundColourId, juce::Colour(Palette::background));
    setColour(juce::TextButton::buttonColourId, juce::Colour(Palette::panel));
    setColour(juce::ComboBox::backgroundColourId, juce::Colour(Palette::panel));
    setColour(juce::ComboBox::outlineColourId, juce::Colour(Palette::outline));
    setColour(juce::PopupMenu::backgroundColourId, juce::Colour(Palette::panel));
    setColour(juce::ToggleButton::textColourId, juce::Colour(Palette::text));
    setColour(juce::ToggleButton::tickColourId, juce::Colour(Palette::green));
}

juce::Typeface::Ptr KorvaneLookAndFeel::getTypefaceForFont(const juce::Font& font)
{
    // Because typefaces are cached, a language change must clear the cache for this lookup to run
    // again.
    if (auto japanese = japaneseTypefaceFor(font))
        return japanese;
    return juce::LookAndFeel_V4::getTypefaceForFont(font);
}
