/*
 * Returns uiFont's Japanese typeface while japaneseUi is set, else the system monospaced font.
 */
#include "look/MonospacedFont.h"

#include "look/LanguageTable.h"

juce::Font monospacedUiFont(float height)
{
    if (japaneseUi)
        return uiFont(height);
    return {juce::Font::getDefaultMonospacedFontName(), height, juce::Font::plain};
}
