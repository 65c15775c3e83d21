#include "platform/JapaneseFont.h"

juce::String japaneseFontName()
{
    // The list of typefaces does not change while the program runs, so it is asked for once.
    static const auto name = japaneseFontNameAmong(juce::Font::findAllTypefaceNames());
    return name;
}

juce::String japaneseFontNameAmong(const juce::StringArray& installed)
{
    return installed.contains("Yu Gothic UI") ? "Yu Gothic UI" : "Noto Sans CJK JP";
}
