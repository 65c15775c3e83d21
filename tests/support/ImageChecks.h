#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

/** Offscreen rendering of components and pixel checks for the painting tests. Message thread. */

/** Lays the component out at that size and paints it with its children into a new image. */
inline juce::Image renderComponent(juce::Component& component, int width, int height)
{
    component.setBounds(0, 0, width, height);
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    component.paintEntireComponent(g, true);
    return image;
}

/** How far the closest pixel of anti-aliased text may be from the colour it was drawn in: thin glyphs (a
    lone "!", the Latin letters of the Japanese typeface) never cover a whole pixel. Still below the distance
    between any two text colours of the palette that must be told apart. */
constexpr int textTolerance = 48;

/** The largest difference of the red, green and blue parts. */
inline int colourDistance(juce::Colour a, juce::Colour b)
{
    return std::max({std::abs(a.getRed() - b.getRed()), std::abs(a.getGreen() - b.getGreen()),
                     std::abs(a.getBlue() - b.getBlue())});
}

/** The smallest colourDistance between `colour` and any pixel of the area (255 for an empty area). */
inline int closestPixel(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    auto best = 255;
    area = area.getIntersection(image.getBounds());

    for (auto y = area.getY(); y < area.getBottom(); ++y)
        for (auto x = area.getX(); x < area.getRight(); ++x)
            best = std::min(best, colourDistance(image.getPixelAt(x, y), colour));

    return best;
}

/** How many pixels of the area differ from `background` by more than a trace. */
inline int countMarkedPixels(const juce::Image& image, juce::Rectangle<int> area, juce::Colour background)
{
    auto count = 0;
    area = area.getIntersection(image.getBounds());

    for (auto y = area.getY(); y < area.getBottom(); ++y)
        for (auto x = area.getX(); x < area.getRight(); ++x)
            if (colourDistance(image.getPixelAt(x, y), background) > 8)
                ++count;

    return count;
}

/** `over` painted over the opaque `under`. */
inline juce::Colour blended(juce::uint32 under, juce::Colour over)
{
    return juce::Colour(under).overlaidWith(over);
}

/** Keeps the image as a test artefact: KORVANE_ARTEFACT_DIR/name.png. Returns whether it was written. */
inline bool saveArtefact(const juce::Image& image, const juce::String& name)
{
    const auto folder = juce::File(KORVANE_ARTEFACT_DIR);
    folder.createDirectory();
    const auto file = folder.getChildFile(name + ".png");
    file.deleteFile();
    juce::FileOutputStream out(file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream(image, out);
}
