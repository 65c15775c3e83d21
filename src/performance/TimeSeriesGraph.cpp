/*
 * Stores points per series, plus markers, and paints them as a time chart that ends at the latest
 * time added. `addPoint` and `addMarker` only store data and move `latest` forward. `paint` works
 * out the axis top from the points inside the window, then draws the frame, the header, the value
 * and time grids and the markers. It draws each series last, clipped to the plot area. Every
 * horizontal position is the age, latest minus time, scaled over `window`. `clear` empties points
 * and markers but keeps the series, so indices from `addSeries` stay valid.
 */
#include "performance/TimeSeriesGraph.h"

#include "analysis/PlainNumber.h"
#include "look/LanguageTable.h"
#include "look/MonospacedFont.h"
#include "look/Palette.h"

#include <cmath>

namespace
{
constexpr juce::uint32 valueGridColour = 0xff333333;
constexpr juce::uint32 timeGridColour = 0xff2c2c2c;
constexpr double keepWindows = 1.2; // a series keeps points this many windows older than its newest
constexpr float dotSize = 7.0f;

// NaN and infinite values neither raise the axis top nor become points; the points on either side
// of one are joined directly.
bool isDrawable(float value)
{
    return std::isfinite(value);
}
} // namespace

TimeSeriesGraph::TimeSeriesGraph(const juce::String& graphTitle, const juce::String& graphUnit)
    : title(graphTitle), unit(graphUnit)
{
    // The rounded corners leave the component's corner pixels unpainted, so it cannot be marked
    // opaque.
    setOpaque(false);
}

int TimeSeriesGraph::addSeries(const juce::String& name, juce::uint32 colour, bool dots, bool filled)
{
    series.push_back({name, colour, dots, filled, {}});
    // Series are never removed, so the returned index stays valid for the graph's life.
    return static_cast<int>(series.size()) - 1;
}

void TimeSeriesGraph::addPoint(int seriesIndex, double time, float value)
{
    if (seriesIndex < 0 || seriesIndex >= static_cast<int>(series.size()))
        return;

    auto& points = series[static_cast<size_t>(seriesIndex)].points;
    points.emplace_back(time, value);

    // Trimming measures from the new point's time, not from `latest`, and only from the front:
    // with window 60, a point at 100 s drops points before 28 s. The new point itself is never
    // dropped.
    while (points.size() > 1 && time - points.front().first > keepWindows * window)
        points.pop_front();

    // `latest` only grows, so a point with an earlier time does not move "now" back.
    latest = std::max(latest, time);
}

void TimeSeriesGraph::addMarker(double time, const juce::String& text)
{
    markers.push_back({time, text});

    if (markers.size() > maxMarkers)
        markers.pop_front();
}

void TimeSeriesGraph::clear()
{
    for (auto& one : series)
        one.points.clear();

    markers.clear();
    // Reset so the next point added, whatever its time, becomes "now".
    latest = 0.0;
    repaint();
}

double TimeSeriesGraph::axisTopFor(double top)
{
    // The power of ten at or below top; the floor of 0.000001 keeps `log10` away from zero and
    // negative values.
    const auto power = std::pow(10.0, std::floor(std::log10(std::max(top, 0.000001))));

    // Half-steps of the power of ten; the small allowance keeps an exact multiple (1.1 × 5 = 5.5) from being
    // pushed one half-step up by the rounding of 1.1.
    const auto halfSteps = std::ceil(top / power * 1.1 * 2.0 - 1.0e-9);
    // Example: for top 73 the power is 10, 7.3 × 1.1 × 2 = 16.06 rounds up to 17 half-steps, and
    // the axis top is 8.5 × 10 = 85.
    const auto axis = halfSteps * 0.5 * power;
    // Zero or below only for a top of 0 or less (for 0, the half-steps round to 0); the axis then
    // becomes 1.
    return axis > 0.0 ? axis : 1.0;
}

double TimeSeriesGraph::axisTop() const
{
    // Starting at `minimumTop` gives a quiet or empty graph a usable scale.
    double top = minimumTop;

    for (const auto& one : series)
        for (const auto& [time, value] : one.points)
            if (latest - time <= window && isDrawable(value))
                top = std::max(top, static_cast<double>(value));

    if (showReference)
        top = std::max(top, static_cast<double>(referenceValue) * 1.15);

    return axisTopFor(top);
}

int TimeSeriesGraph::timeGridStep(double windowSeconds)
{
    if (windowSeconds <= 60.0)
        return 10;

    return windowSeconds <= 180.0 ? 30 : 60;
}

juce::Rectangle<float> TimeSeriesGraph::plotAreaOf(juce::Rectangle<float> bounds)
{
    const auto left = bounds.getX() + 52.0f;
    const auto top = bounds.getY() + 22.0f;
    // Clamping keeps the width and height at zero, not negative, for a graph smaller than its
    // margins.
    const auto right = std::max(left, bounds.getRight() - 8.0f);
    const auto bottom = std::max(top, bounds.getBottom() - 16.0f);
    return {left, top, right - left, bottom - top};
}

void TimeSeriesGraph::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour(juce::Colour(Palette::panel));
    g.fillRoundedRectangle(bounds, 4.0f);
    g.setColour(juce::Colour(Palette::outline));
    g.drawRoundedRectangle(bounds.reduced(0.5f), 4.0f, 1.0f);

    paintHeader(g);

    const auto plot = plotAreaOf(bounds);
    g.setColour(juce::Colour(Palette::plot));
    g.fillRect(plot);

    // Computed once per paint and shared by the grid and every series, so the lines and labels use
    // the same scale.
    const auto top = axisTop();
    paintValueGrid(g, plot, top);
    paintTimeGrid(g, plot);
    paintMarkers(g, plot);

    // The clip applies only to the series; the header, grid labels and markers drawn before it are
    // not cut.
    g.saveState();
    g.reduceClipRegion(plot.getSmallestIntegerContainer());

    for (const auto& one : series)
        paintSeries(g, one, plot, top);

    g.restoreState();
}

void TimeSeriesGraph::paintHeader(juce::Graphics& g) const
{
    const auto width = getWidth();
    const auto heading = unit.isEmpty() ? title : title + "  (" + unit + ")";
    const auto headingFont = uiFont(13.0f, juce::Font::bold);
    g.setColour(juce::Colour(Palette::heading));
    g.setFont(headingFont);
    g.drawText(heading, 8, 3, width - 16, 16, juce::Justification::centredLeft, true);

    const auto legendFont = uiFont(11.0f, juce::Font::plain);
    // The legend starts 28 px after the heading's measured width; each entry is a swatch, its name
    // 18 px further on, then 28 px before the next.
    auto x = static_cast<int>(headingFont.getStringWidthFloat(heading)) + 28;

    for (const auto& one : series)
    {
        g.setColour(juce::Colour(one.colour));

        if (one.dots)
            g.fillEllipse(static_cast<float>(x), 8.0f, dotSize, dotSize);
        else
            g.fillRect(static_cast<float>(x), 10.0f, 14.0f, 3.0f);

        const auto nameWidth = static_cast<int>(legendFont.getStringWidthFloat(one.name)) + 4;
        g.setColour(juce::Colour(Palette::label));
        g.setFont(legendFont);
        g.drawText(one.name, x + 18, 3, nameWidth, 16, juce::Justification::centredLeft, false);
        x += nameWidth + 28;
    }

    if (figuresText.isNotEmpty())
    {
        g.setColour(juce::Colour(Palette::text));
        g.setFont(monospacedUiFont(11.5f));
        // The figures take the right half of the header, right-aligned with a 10 px margin.
        g.drawText(figuresText, width / 2, 3, width / 2 - 10, 16, juce::Justification::centredRight, false);
    }
}

void TimeSeriesGraph::paintValueGrid(juce::Graphics& g, juce::Rectangle<float> plot, double top) const
{
    g.setFont(uiFont(10.5f, juce::Font::plain));

    // Five lines at 0, ¼, ½, ¾ and all of top; with top 80 and one decimal the labels read 0.0,
    // 20.0, 40.0, 60.0 and 80.0.
    for (int i = 0; i <= 4; ++i)
    {
        const auto value = i * top / 4.0;
        const auto y = plot.getBottom() - static_cast<float>(value / top) * plot.getHeight();
        g.setColour(juce::Colour(valueGridColour));
        g.drawHorizontalLine(juce::roundToInt(y), plot.getX(), plot.getRight());

        const auto label = axisDecimals > 0 ? juce::String(value, axisDecimals) : plainNumber(value);
        g.setColour(juce::Colour(Palette::label));
        g.drawText(label, 0, juce::roundToInt(y) - 7, static_cast<int>(plot.getX()) - 4, 14,
                   juce::Justification::centredRight, false);
    }

    if (!showReference)
        return;

    // Scaled like the values; since `axisTop` made top larger than a positive reference, the line
    // lies inside the plot.
    const auto y = plot.getBottom() - static_cast<float>(referenceValue / top) * plot.getHeight();
    g.setColour(juce::Colour(Palette::red).withAlpha(0.8f));
    g.drawHorizontalLine(juce::roundToInt(y), plot.getX(), plot.getRight());
    g.setFont(uiFont(10.0f, juce::Font::plain));
    g.drawText(referenceLabel, static_cast<int>(plot.getRight()) - 150, juce::roundToInt(y) - 13, 146, 12,
               juce::Justification::centredRight, false);
}

void TimeSeriesGraph::paintTimeGrid(juce::Graphics& g, juce::Rectangle<float> plot) const
{
    const auto step = timeGridStep(window);
    g.setFont(uiFont(10.5f, juce::Font::plain));

    // With window 300 the step is 30, giving lines at now, −30 s … −300 s, eleven in all.
    for (int seconds = 0; seconds <= window; seconds += step)
    {
        const auto x = plot.getRight() - static_cast<float>(seconds / window) * plot.getWidth();

        if (x < plot.getX())
            break;

        g.setColour(juce::Colour(timeGridColour));
        g.drawVerticalLine(juce::roundToInt(x), plot.getY(), plot.getBottom());
        g.setColour(juce::Colour(Palette::label));
        g.drawText(seconds == 0 ? juce::String("now") : "-" + juce::String(seconds) + " s",
                   juce::roundToInt(x) - 28, static_cast<int>(plot.getBottom()) + 1, 56, 14,
                   juce::Justification::centred, false);
    }
}

void TimeSeriesGraph::paintMarkers(juce::Graphics& g, juce::Rectangle<float> plot) const
{
    g.setFont(uiFont(10.0f, juce::Font::plain));
    g.setColour(juce::Colour(Palette::purple).withAlpha(0.6f));

    for (const auto& marker : markers)
    {
        const auto age = latest - marker.time;

        // Markers dated after `latest` or older than the window are kept but not drawn.
        if (age < 0.0 || age > window)
            continue;

        const auto x = plot.getRight() - static_cast<float>(age / window) * plot.getWidth();
        g.drawVerticalLine(juce::roundToInt(x), plot.getY(), plot.getBottom());
        g.drawText(marker.text, juce::roundToInt(x) + 2, static_cast<int>(plot.getY()) + 1, 120, 12,
                   juce::Justification::centredLeft, false);
    }
}

void TimeSeriesGraph::paintSeries(juce::Graphics& g, const Series& one, juce::Rectangle<float> plot,
                                  double top) const
{
    const auto colour = juce::Colour(one.colour);
    juce::Path line;
    bool hasPoint = false; // a path of a single point counts as empty, so its start is remembered here
    auto leftmost = plot.getRight();
    auto lastX = plot.getRight();

    for (const auto& [time, value] : one.points)
    {
        const auto age = latest - time;

        // Points older than the window are skipped rather than removed; `addPoint` trims them
        // later.
        if (age > window || !isDrawable(value))
            continue;

        const auto x = plot.getRight() - static_cast<float>(age / window) * plot.getWidth();
        // Values above the axis top or below zero are pinned to the plot's top or bottom edge.
        const auto y = juce::jlimit(plot.getY(), plot.getBottom(),
                                    plot.getBottom() - static_cast<float>(value / top) * plot.getHeight());

        if (one.dots)
        {
            g.setColour(colour);
            g.fillEllipse(x - dotSize / 2.0f, y - dotSize / 2.0f, dotSize, dotSize);
            // Dot series never build the path, so `hasPoint` stays false and nothing more is drawn
            // after the loop.
            continue;
        }

        if (hasPoint)
            line.lineTo(x, y);
        else
            line.startNewSubPath(x, y);

        hasPoint = true;
        // `leftmost` and `lastX` give the bottom corners used to close the filled area.
        leftmost = std::min(leftmost, x);
        lastX = x;
    }

    if (!hasPoint)
        return;

    if (one.filled)
    {
        // The fill works on a copy, so the stroke below follows only the line and not the edges
        // along the bottom.
        auto area = line;
        area.lineTo(lastX, plot.getBottom());
        area.lineTo(leftmost, plot.getBottom());
        area.closeSubPath();
        g.setColour(colour.withAlpha(0.18f));
        g.fillPath(area);
    }

    g.setColour(colour);
    g.strokePath(line, juce::PathStrokeType(1.4f));
}
