#pragma once
#include <juce_graphics/juce_graphics.h>

/** The typeface name for Japanese text: "Yu Gothic UI" when it is installed, else "Meiryo UI" or "MS UI
   Gothic" (older Windows), else "Noto Sans CJK JP" (Debian's fonts-noto-cjk). Message thread (asks the font
   system for its typefaces). */
juce::String japaneseFontName();

/** The first of "Yu Gothic UI", "Meiryo UI", "MS UI Gothic" among `installed`, else "Noto Sans CJK JP". */
juce::String japaneseFontNameAmong(const juce::StringArray& installed);

/** The typeface for a font named japaneseFontName() when JUCE's own font list cannot provide it, else
   nullptr (always on Windows).

    Debian ships Noto Sans CJK only as font collections (.ttc), which this JUCE version's font list skips, so
   a font of that name would draw with no glyphs. The face is then read from the collection file that
   fontconfig names for the family and weight (bold or regular) and kept for the rest of the run. Meant for
   the look-and-feel's getTypefaceForFont; any thread. */
juce::Typeface::Ptr japaneseTypefaceFor(const juce::Font& font);
