/*
 * Draws a one-line load meter: a title strip of up to 110 px, then a bar of up to 180 px, then the
 * text in whatever width is left. The bar is filled to the average load in the colour
 * fillColourFor picks, with a 2 px mark at the maximum. setValues stores new figures and repaints.
 * barAreaOf gives the same bar rectangle that paint uses.
 */
#include "performance/LoadBar.h"

#include "look/LanguageTable.h"
#include "look/MonospacedFont.h"
#include "look/Palette.h"

namespace
{
constexpr juce::uint32 barBackground = 0xff111111;
constexpr juce::uint32 yellow = 0xffe8d84a;

float share(float percent)
{
    // Clamps to 0..1, so 45 % gives 0.45 and a 150 % load fills the bar exactly without drawing
    // past it.
    return juce::jlimit(0.0f, 1.0f, percent / 100.0f);
}
} // namespace

LoadBar::LoadBar(const juce::String& meterTitle) : title(meterTitle) {}

void LoadBar::setValues(float averagePercent, float maximumPercent, const juce::String& newText)
{
    average = averagePercent;
    maximum = maximumPercent;
    text = newText;
    repaint();
}

juce::uint32 LoadBar::fillColourFor(float averagePercent)
{
    // Thresholds are inclusive: 80.0 is orange, while 79.9 falls through to yellow.
    if (averagePercent >= 100.0f)
        return Palette::red;

    if (averagePercent >= 80.0f)
        return Palette::orange;

    return averagePercent >= 60.0f ? yellow : Palette::green;
}

juce::Rectangle<int> LoadBar::barAreaOf(juce::Rectangle<int> bounds)
{
    bounds.removeFromLeft(std::min(110, bounds.getWidth()));
    // On a 250 × 24 meter, the first 110 px go to the title and the bar takes the remaining 140
    // px, running from y 5 to 19.
    return bounds.removeFromLeft(std::min(180, bounds.getWidth())).reduced(0, 5);
}

void LoadBar::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds();
    g.setColour(juce::Colour(Palette::text));
    g.setFont(uiFont(12.0f, juce::Font::plain));
    g.drawText(title, bounds.withWidth(std::min(110, bounds.getWidth())), juce::Justification::centredLeft,
               true);

    const auto bar = barAreaOf(bounds).toFloat();
    g.setColour(juce::Colour(barBackground));
    g.fillRect(bar);
    g.setColour(juce::Colour(fillColourFor(average)));
    g.fillRect(bar.withWidth(bar.getWidth() * share(average)));
    g.setColour(juce::Colour(Palette::text));
    // The mark is centred on the maximum's position, 1 px to each side.
    g.fillRect(bar.getX() + bar.getWidth() * share(maximum) - 1.0f, bar.getY(), 2.0f, bar.getHeight());

    const auto textLeft = juce::roundToInt(bar.getRight()) + 8;
    g.setColour(juce::Colour(Palette::label));
    g.setFont(monospacedUiFont(11.5f));
    // Width is clamped at 0 so that a meter narrower than the bar gives no negative width.
    g.drawText(text, textLeft, 0, std::max(0, bounds.getRight() - textLeft), bounds.getHeight(),
               juce::Justification::centredLeft, true);
}
