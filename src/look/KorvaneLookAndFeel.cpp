/*
 * Colours JUCE's dark scheme with the program's palette and steers text to the Japanese typeface.
 * The constructor sets the control colours once. getTypefaceForFont swaps JUCE's default
 * sans-serif request for the Japanese face while japaneseUi is set. Any other font is offered to
 * japaneseTypefaceFor first, and JUCE's own lookup serves as the fallback.
 */
#include "look/KorvaneLookAndFeel.h"

#include "look/LanguageTable.h"
#include "look/Palette.h"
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
    setColour(juce::ProgressBar::backgroundColourId, juce::Colour(Palette::panel));
    setColour(juce::ProgressBar::foregroundColourId, juce::Colour(Palette::blue));
}

juce::Typeface::Ptr KorvaneLookAndFeel::getTypefaceForFont(const juce::Font& font)
{
    // JUCE's controls ask for the default sans-serif font; in Japanese all own text uses the Japanese one.
    if (japaneseUi && font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName())
    {
        // Only the face changes: the requested height and style flags carry over, so a 12 px bold
        // request becomes a 12 px bold Japanese font.
        const juce::Font japaneseFont(japaneseFontName(), font.getHeight(), font.getStyleFlags());
        if (auto japanese = japaneseTypefaceFor(japaneseFont))
            return japanese;
        // When japaneseTypefaceFor gives nothing, JUCE still resolves the Japanese font by name.
        return juce::LookAndFeel_V4::getTypefaceForFont(japaneseFont);
    }
    // Fonts that name a face explicitly, such as uiFont's Japanese one, still pass through
    // japaneseTypefaceFor.
    if (auto japanese = japaneseTypefaceFor(font))
        return japanese;
    return juce::LookAndFeel_V4::getTypefaceForFont(font);
}
