#pragma once
#include <juce_graphics/juce_graphics.h>

/** The dark theme shared by every page and component of the program (ARGB). */
namespace Palette
{
constexpr juce::uint32 background = 0xff1e1e1e; // window and page background
constexpr juce::uint32 panel = 0xff262626;      // graph and panel background
constexpr juce::uint32 plot = 0xff1c1c1c;       // inside the axes of a plot
constexpr juce::uint32 outline = 0xff444444;    // outline of boxes
constexpr juce::uint32 text = 0xffe0e0e0;       // main text
constexpr juce::uint32 label = 0xff9a9a9a;      // secondary text
constexpr juce::uint32 heading = 0xffffcf70;
constexpr juce::uint32 blue = 0xff4d8fcf;
constexpr juce::uint32 green = 0xff55d28a;
constexpr juce::uint32 orange = 0xffe0883a;
constexpr juce::uint32 red = 0xffff4d4d;
constexpr juce::uint32 purple = 0xffd070ff;
constexpr juce::uint32 cyan = 0xff4dd0e1;
} // namespace Palette
