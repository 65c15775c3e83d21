#pragma once
#include <juce_graphics/juce_graphics.h>

/** The font for figures and status lines that line up in columns: the system's monospaced font, or in the
    Japanese interface the Japanese typeface, since the system's monospaced fonts have no Japanese glyphs and
    JUCE does not fall back to another font for them. Message thread. */
juce::Font monospacedUiFont(float height);
