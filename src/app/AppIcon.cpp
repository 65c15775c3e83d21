/*
 * Decodes the PNG bytes linked into the program as the window icon.
 */
#include "app/AppIcon.h"

extern const unsigned char KorvaneIconPng[];
extern const std::size_t KorvaneIconPngSize;

juce::Image loadAppIcon()
{
    return juce::ImageFileFormat::loadFrom(KorvaneIconPng, KorvaneIconPngSize);
}
