#pragma once
#include <juce_graphics/juce_graphics.h>

/** The window icon, decoded from the PNG built into the program; an invalid image if it cannot be decoded. */
juce::Image loadAppIcon();
