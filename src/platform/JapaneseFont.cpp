#include "platform/JapaneseFont.h"

juce::String japaneseFontName()
{
    // The list of typefaces does not change while the program runs, so it is asked for once.
    static const auto name = japaneseFontNameAmong(juce::Font::findAllTypefaceNames());
    return name;
}

juce::String japaneseFontNameAmong(const juce::StringArray& installed)
{
    // Windows' own Japanese interface fonts, newest first, then the one Debian's fonts-noto-cjk installs.
    for (const auto* name : {"Yu Gothic UI", "Meiryo UI", "MS UI Gothic"})
        if (installed.contains(name))
            return name;

    return "Noto Sans CJK JP";
}
