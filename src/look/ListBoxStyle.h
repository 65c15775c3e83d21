#pragma once
#include "look/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The look of the program's tables: dark background, thin outline, faint stripes on every other row. */
namespace ListBoxStyle
{
constexpr juce::uint32 stripe = 0x0cffffff;

inline void apply(juce::ListBox& listBox, int rowHeight)
{
    listBox.setRowHeight(rowHeight);
    listBox.setColour(juce::ListBox::backgroundColourId, juce::Colour(Palette::background));
    listBox.setColour(juce::ListBox::outlineColourId, juce::Colour(Palette::outline));
    listBox.setOutlineThickness(1);
}
} // namespace ListBoxStyle
