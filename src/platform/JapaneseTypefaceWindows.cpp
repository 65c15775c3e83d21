#include "platform/JapaneseFont.h"

juce::Typeface::Ptr japaneseTypefaceFor(const juce::Font&)
{
    // Windows lists every installed face, font collections included, so JUCE's own font list always serves.
    return nullptr;
}
