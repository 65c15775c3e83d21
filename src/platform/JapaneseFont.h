#pragma once
#include <juce_graphics/juce_graphics.h>

/** The typeface for Japanese text: "Yu Gothic UI" when it is installed, else "Noto Sans CJK JP" (Debian's
    fonts-noto-cjk). Message thread (asks the font system for its typefaces). */
juce::String japaneseFontName();

/** "Yu Gothic UI" when it is among `installed`, else "Noto Sans CJK JP". */
juce::String japaneseFontNameAmong(const juce::StringArray& installed);
