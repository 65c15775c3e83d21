/*
 * Draws one chart: a framed panel with a heading and optional figures, then a plot area with
 * shaded ranges and a grid on linear, logarithmic or category axes. On top come either a message
 * or the curves, a key and a readout under the mouse. The setters store their value and repaint,
 * and paint() builds everything from the stored axes, curves, shades, message and figures. xOf,
 * valueAtX and yOf map between values and pixels inside plotArea(), which shrinks when the figures
 * need their own line. The key and the readout use the same mapping to count crossings and read
 * values.
 */
#include "response/ResponsePlot.h"

#include "analysis/ExactlyEqual.h"
#include "analysis/PlainNumber.h"
#include "look/LanguageTable.h"
#include "look/MonospacedFont.h"
#include "look/Palette.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Grid colours as ARGB; minor lines are darker than major ones.
constexpr juce::uint32 majorGrid = 0xff3a3a3a;
constexpr juce::uint32 minorGrid = 0xff2a2a2a;
// An almost transparent white, so a shaded range lightens the plot without hiding the grid.
constexpr juce::uint32 shadeColour = 0x14ffffff;
// A NaN marks a point with no value; lines break there and readouts skip it.
constexpr double gap = std::numeric_limits<double>::quiet_NaN();
constexpr float dashPattern[] = {5.0f, 4.0f}; // a reference line's dashes, in the plot and in its key

// A grid step of 1, 2 or 5 times a power of ten giving four to eight lines over the span.
double niceStep(double span)
{
    // For a span of 100: raw is 16.7 and power is 10; 10 falls short of 12.5, so the step is 20.
    const double raw = span / 6.0;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));

    // Factor 10 is included so that a raw step just under the next power still finds a match.
    for (const double factor : {1.0, 2.0, 5.0, 10.0})
        if (factor * power >= raw * 0.75)
            return factor * power;

    return 10.0 * power;
}

// The value of a curve at x, interpolated between its neighbouring points (in log x on a log axis), or a gap.
double curveValueAt(const ResponsePlot::Curve& curve, double x, bool logarithmic)
{
    // curve.x must be ascending; lower_bound finds the first point at or beyond x.
    const auto above = std::lower_bound(curve.x.begin(), curve.x.end(), x);

    // Beyond the last point there is nothing to interpolate toward.
    if (above == curve.x.end() || curve.x.empty())
        return gap;

    const auto i = (size_t)(above - curve.x.begin());

    // Before the first point, only an exact hit on it has a value.
    if (i == 0)
        return exactlyEqual(curve.x[0], x) ? curve.y[0] : gap;

    // On a log axis the interpolation runs in log x: between 1000 Hz at 0 dB and 2000 Hz at -6 dB,
    // 1414 Hz lies halfway and reads -3 dB.
    const double x0 = logarithmic ? std::log(curve.x[i - 1]) : curve.x[i - 1];
    const double x1 = logarithmic ? std::log(curve.x[i]) : curve.x[i];
    const double at = logarithmic ? std::log(x) : x;
    const double y0 = curve.y[i - 1], y1 = curve.y[i];

    // A missing neighbour leaves a gap in the readout too, not just in the line.
    if (!std::isfinite(y0) || !std::isfinite(y1))
        return gap;

    // Equal x values would divide by zero, so the later point's value is taken.
    return x1 > x0 ? y0 + (y1 - y0) * (at - x0) / (x1 - x0) : y1;
}

juce::String readoutPosition(double x, const ResponsePlot::Axis& axis)
{
    // Category axes count harmonics: x = 3 reads H3.
    if (axis.scale == ResponsePlot::Scale::categories)
        return "H" + juce::String((int)std::lround(x));

    // 1500 reads 1.50 kHz and 440 reads 440 Hz; seconds get three decimals and other units one.
    if (axis.unit == "Hz")
        return x >= 1000.0 ? printedNumber("%.2f kHz", x / 1000.0) : printedNumber("%.0f Hz", x);

    return printedNumber(axis.unit == "s" ? "%.3f" : "%.1f", x) + " " + axis.unit;
}
} // namespace

ResponsePlot::ResponsePlot(const juce::String& plotTitle) : title(plotTitle)
{
    setOpaque(false);
}

void ResponsePlot::setAxes(const Axis& horizontalAxis, const Axis& verticalAxis)
{
    horizontal = horizontalAxis;
    vertical = verticalAxis;
    repaint();
}

void ResponsePlot::setCurves(std::vector<Curve> newCurves)
{
    curves = std::move(newCurves);
    repaint();
}

void ResponsePlot::addShade(double from, double to)
{
    shades.emplace_back(from, to);
    repaint();
}

void ResponsePlot::setMessage(const juce::String& text)
{
    message = text;
    repaint();
}

void ResponsePlot::setFigures(const juce::String& text)
{
    figures = text;
    repaint();
}

void ResponsePlot::clear()
{
    curves.clear();
    shades.clear();
    message.clear();
    figures.clear();
    repaint();
}

juce::String ResponsePlot::heading() const
{
    return vertical.unit.isEmpty() ? title : title + "  (" + vertical.unit + ")";
}

bool ResponsePlot::figuresBelowHeading() const
{
    if (figures.isEmpty())
        return false;

    const auto headingWidth = uiFont(13.0f, juce::Font::bold).getStringWidthFloat(heading());
    // The figures move under the heading when heading and figures, with 32 px of spacing, would
    // not fit across the width.
    return headingWidth + monospacedUiFont(11.5f).getStringWidthFloat(figures) + 32.0f > (float)getWidth();
}

juce::Rectangle<float> ResponsePlot::plotArea() const
{
    const auto bounds = getLocalBounds().toFloat();
    // Leaves 48 px on the left for vertical labels and 20 at the bottom for horizontal ones, plus
    // 16 more at the top when the figures take a line.
    const float left = bounds.getX() + 48.0f, top = bounds.getY() + (figuresBelowHeading() ? 40.0f : 24.0f);
    // At least one pixel wide and high, so the mappings below do not divide by a zero size.
    const float right = std::max(left + 1.0f, bounds.getRight() - 10.0f);
    const float bottom = std::max(top + 1.0f, bounds.getBottom() - 20.0f);
    return {left, top, right - left, bottom - top};
}

float ResponsePlot::xOf(double value) const
{
    const auto plot = plotArea();
    double share = 0.0;

    // With 20 to 20000 Hz, 632 Hz gives log(31.6)/log(1000), about 0.5, mid-plot; values at or
    // below zero are lifted to 1e-9 first.
    if (horizontal.scale == Scale::logarithmic)
        share =
            std::log(std::max(value, 1.0e-9) / horizontal.low) / std::log(horizontal.high / horizontal.low);
    else
        share = (value - horizontal.low) / (horizontal.high - horizontal.low);

    return plot.getX() + (float)share * plot.getWidth();
}

double ResponsePlot::valueAtX(float pixel) const
{
    const auto plot = plotArea();
    // The inverse of xOf; it turns the mouse position into a value for the readout.
    const double share = (pixel - plot.getX()) / plot.getWidth();

    if (horizontal.scale == Scale::logarithmic)
        return horizontal.low * std::pow(horizontal.high / horizontal.low, share);

    return horizontal.low + share * (horizontal.high - horizontal.low);
}

float ResponsePlot::yOf(double value) const
{
    const auto plot = plotArea();
    // The vertical axis is always linear, with larger values higher up.
    const double share = (value - vertical.low) / (vertical.high - vertical.low);
    return plot.getBottom() - (float)share * plot.getHeight();
}

juce::String ResponsePlot::axisLabel(double value, const Axis& axis)
{
    if (axis.scale == Scale::categories)
        return "H" + juce::String((int)std::lround(value));

    // %g of 2 gives "2k" for 2000 Hz.
    if (axis.unit == "Hz" && value >= 1000.0)
        return printedNumber("%gk", value / 1000.0);

    // Ticks summed in floating steps can land near 1e-16 instead of 0; those print as 0.
    return printedNumber("%g", std::abs(value) < 1.0e-9 ? 0.0 : value);
}

std::vector<double> ResponsePlot::horizontalTicks() const
{
    std::vector<double> ticks;

    if (horizontal.scale == Scale::logarithmic)
    {
        // Ticks fall at 1, 2 and 5 times each decade within a 0.1% margin of the range: 20 to
        // 20000 Hz gives 20, 50, 100, 200 ... 10k, 20k.
        for (double decade = std::pow(10.0, std::floor(std::log10(horizontal.low)));
             decade <= horizontal.high; decade *= 10.0)
            for (const double factor : {1.0, 2.0, 5.0})
                if (decade * factor >= horizontal.low * 0.999 && decade * factor <= horizontal.high * 1.001)
                    ticks.push_back(decade * factor);

        return ticks;
    }

    // Categories tick at every whole number; otherwise a set gridStep wins over niceStep.
    const double step = horizontal.scale == Scale::categories ? 1.0
                        : horizontal.gridStep > 0.0           ? horizontal.gridStep
                                                              : niceStep(horizontal.high - horizontal.low);

    // The first tick is the first multiple of step at or above low; the 1e-9 keeps a low that is
    // itself a multiple from being pushed a step up by rounding.
    for (double tick = std::ceil(horizontal.low / step - 1.0e-9) * step; tick <= horizontal.high + 1.0e-9;
         tick += step)
        ticks.push_back(tick);

    return ticks;
}

juce::String ResponsePlot::readoutAt(double x) const
{
    juce::String text;
    const bool logarithmic = horizontal.scale == Scale::logarithmic;

    for (const auto& curve : curves)
    {
        // On a category axis x is rounded to the nearest category, so a bar reads its own value.
        const double y = horizontal.scale == Scale::categories ? curveValueAt(curve, std::round(x), false)
                                                               : curveValueAt(curve, x, logarithmic);

        if (std::isfinite(y))
            text << "   " << curve.name << ": " << printedNumber(std::abs(y) >= 100.0 ? "%.1f" : "%.2f", y)
                 << " " << vertical.unit;
    }

    // Only curves with a value here are listed; when none has one, the text stays empty and no
    // readout is drawn.
    return text.isEmpty() ? text : readoutPosition(x, horizontal) + text;
}

void ResponsePlot::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour(juce::Colour(Palette::panel));
    g.fillRoundedRectangle(bounds, 4.0f);
    g.setColour(juce::Colour(Palette::outline));
    g.drawRoundedRectangle(bounds.reduced(0.5f), 4.0f, 1.0f);

    g.setColour(juce::Colour(Palette::heading));
    g.setFont(uiFont(13.0f, juce::Font::bold));
    g.drawText(heading(), 8, 3, getWidth() - 16, 18, juce::Justification::centredLeft, true);

    // In a narrow plot the figures take a line of their own under the heading.
    if (figures.isNotEmpty())
    {
        g.setColour(juce::Colour(Palette::text));
        g.setFont(monospacedUiFont(11.5f));

        if (figuresBelowHeading())
            g.drawText(figures, 8, 20, getWidth() - 16, 16, juce::Justification::centredLeft, true);
        else
            g.drawText(figures, getWidth() / 3, 3, getWidth() * 2 / 3 - 10, 18,
                       juce::Justification::centredRight, true);
    }

    const auto plot = plotArea();
    g.setColour(juce::Colour(Palette::plot));
    g.fillRect(plot);

    // Shades and grid are drawn before the message and curves, so both appear over them.
    for (const auto& [from, to] : shades)
    {
        const float left = std::max(plot.getX(), xOf(from)), right = std::min(plot.getRight(), xOf(to));

        if (right > left)
        {
            g.setColour(juce::Colour(shadeColour));
            g.fillRect(left, plot.getY(), right - left, plot.getHeight());
        }
    }

    paintGrid(g, plot);

    if (message.isNotEmpty())
    {
        g.setColour(juce::Colour(Palette::label));
        g.setFont(uiFont(13.0f));
        g.drawFittedText(message, plot.reduced(12.0f).toNearestInt(), juce::Justification::centred, 4);
        // With a message shown, no curves, key or readout are drawn.
        return;
    }

    g.saveState();
    // Curves are clipped to the plot area, as points out of range are only clamped to 50 px beyond
    // it.
    g.reduceClipRegion(plot.getSmallestIntegerContainer());

    for (const auto& curve : curves)
        paintCurve(g, curve, plot);

    g.restoreState();
    paintLegend(g, plot);
    paintReadout(g, plot);
}

// Counts the curve segments that pass through area, skipping segments with a missing end.
int ResponsePlot::linesCrossing(juce::Rectangle<float> area) const
{
    int crossings = 0;

    for (const auto& curve : curves)
        for (size_t i = 1; i < curve.x.size(); ++i)
            if (std::isfinite(curve.y[i - 1]) && std::isfinite(curve.y[i]) &&
                area.intersects(juce::Line<float>(xOf(curve.x[i - 1]), yOf(curve.y[i - 1]), xOf(curve.x[i]),
                                                  yOf(curve.y[i]))))
                ++crossings;

    return crossings;
}

void ResponsePlot::paintLegend(juce::Graphics& g, juce::Rectangle<float> plot) const
{
    // A lone curve is named by the heading; several get a key, in the corner their lines cross least.
    if (curves.size() < 2 || horizontal.scale == Scale::categories)
        return;

    const auto font = uiFont(11.0f);
    float widest = 0.0f;

    for (const auto& curve : curves)
        widest = std::max(widest, font.getStringWidthFloat(curve.name));

    constexpr float rowHeight = 15.0f, swatchWidth = 18.0f, margin = 6.0f;
    // The box is as wide as the widest name plus swatch and padding, and as high as one 15 px row
    // per curve plus 6.
    const float width = widest + swatchWidth + 16.0f, height = rowHeight * (float)curves.size() + 6.0f;
    const auto inside = plot.reduced(margin);
    const juce::Rectangle<float> corners[] = {
        {inside.getRight() - width, inside.getY(), width, height},
        {inside.getX(), inside.getY(), width, height},
        {inside.getRight() - width, inside.getBottom() - height, width, height},
        {inside.getX(), inside.getBottom() - height, width, height}};
    // Top-right is the default; another corner replaces it only with strictly fewer crossings, so
    // ties go to the earlier of top-right, top-left, bottom-right and bottom-left.
    auto box = corners[0];
    int fewest = linesCrossing(box);

    for (const auto& corner : corners)
        if (const int crossings = linesCrossing(corner); crossings < fewest)
        {
            box = corner;
            fewest = crossings;
        }

    g.setColour(juce::Colour(Palette::background).withAlpha(0.85f));
    g.fillRect(box);
    g.setFont(font);

    for (size_t i = 0; i < curves.size(); ++i)
    {
        const float y = box.getY() + 3.0f + rowHeight * ((float)i + 0.5f);
        g.setColour(juce::Colour(curves[i].colour));
        const juce::Line<float> swatch(box.getX() + 4.0f, y, box.getX() + swatchWidth + 1.0f, y);

        // The swatch is dashed or solid, like the curve it names.
        if (curves[i].dashed)
            g.drawDashedLine(swatch, dashPattern, 2, 1.2f);
        else
            g.drawLine(swatch, 1.8f);
        g.setColour(juce::Colour(Palette::text));
        g.drawText(curves[i].name,
                   juce::Rectangle<float>(box.getX() + swatchWidth + 6.0f, y - rowHeight / 2.0f,
                                          widest + 4.0f, rowHeight),
                   juce::Justification::centredLeft, false);
    }
}

void ResponsePlot::paintGrid(juce::Graphics& g, juce::Rectangle<float> plot) const
{
    g.setFont(uiFont(10.5f));

    if (horizontal.scale == Scale::logarithmic)
    {
        // Minor lines go at every whole multiple within each decade, strictly inside the range.
        for (double decade = std::pow(10.0, std::floor(std::log10(horizontal.low)));
             decade <= horizontal.high; decade *= 10.0)
            for (int factor = 1; factor < 10; ++factor)
            {
                const double value = decade * factor;

                if (value > horizontal.low && value < horizontal.high)
                {
                    g.setColour(juce::Colour(minorGrid));
                    g.drawVerticalLine(juce::roundToInt(xOf(value)), plot.getY(), plot.getBottom());
                }
            }
    }

    for (const double tick : horizontalTicks())
    {
        const float x = xOf(tick);

        // Category ticks get labels but no vertical lines.
        if (horizontal.scale != Scale::categories)
        {
            g.setColour(juce::Colour(majorGrid));
            g.drawVerticalLine(juce::roundToInt(x), plot.getY(), plot.getBottom());
        }

        g.setColour(juce::Colour(Palette::label));
        g.drawText(axisLabel(tick, horizontal), juce::roundToInt(x) - 24, (int)plot.getBottom() + 3, 48, 14,
                   juce::Justification::centredTop, false);
    }

    // The unit is written once, in the plot's bottom-right corner, not on each label.
    if (horizontal.unit.isNotEmpty() && horizontal.scale != Scale::categories)
        g.drawText(horizontal.unit, (int)plot.getRight() - 40, (int)plot.getBottom() - 15, 36, 13,
                   juce::Justification::centredRight, false);

    const double step = vertical.gridStep > 0.0 ? vertical.gridStep : niceStep(vertical.high - vertical.low);

    for (double tick = std::ceil(vertical.low / step - 1.0e-9) * step; tick <= vertical.high + 1.0e-9;
         tick += step)
    {
        const float y = yOf(tick);
        // The zero line is drawn brighter than the others.
        g.setColour(juce::Colour(std::abs(tick) < 1.0e-9 ? 0xff555555 : majorGrid));
        g.drawHorizontalLine(juce::roundToInt(y), plot.getX(), plot.getRight());
        g.setColour(juce::Colour(Palette::label));
        g.drawText(axisLabel(tick, vertical), 0, juce::roundToInt(y) - 7, (int)plot.getX() - 5, 14,
                   juce::Justification::centredRight, false);
    }
}

void ResponsePlot::paintCurve(juce::Graphics& g, const Curve& curve, juce::Rectangle<float> plot) const
{
    g.setColour(juce::Colour(curve.colour));

    if (horizontal.scale == Scale::categories)
    {
        // Each bar is 60% of the width that one category takes.
        const float width = plot.getWidth() / (float)(horizontal.high - horizontal.low) * 0.6f;

        for (size_t i = 0; i < curve.x.size(); ++i)
            if (std::isfinite(curve.y[i]))
            {
                // A bar starts at the top edge when its value is above the range, and always
                // reaches the bottom.
                const float top = std::max(plot.getY(), yOf(curve.y[i]));
                g.fillRect(xOf(curve.x[i]) - width / 2.0f, top, width, plot.getBottom() - top);
            }

        return;
    }

    juce::Path path;
    bool drawing = false;

    for (size_t i = 0; i < curve.x.size(); ++i)
    {
        // A missing value ends the line; the next finite point starts a new sub-path, leaving a
        // gap.
        if (!std::isfinite(curve.y[i]))
        {
            drawing = false;
            continue;
        }

        // Far outside the range the line is clamped, so a steep fall still runs off the bottom edge.
        const juce::Point<float> point{
            xOf(curve.x[i]), juce::jlimit(plot.getY() - 50.0f, plot.getBottom() + 50.0f, yOf(curve.y[i]))};

        if (drawing)
            path.lineTo(point);
        else
            path.startNewSubPath(point);

        drawing = true;
    }

    if (curve.dashed)
    {
        juce::Path dashed;
        // The path is cut into dashes with the key's pattern and filled.
        juce::PathStrokeType(1.2f).createDashedStroke(dashed, path, dashPattern, 2);
        g.fillPath(dashed);
    }
    else
    {
        g.strokePath(path, juce::PathStrokeType(1.8f, juce::PathStrokeType::curved));
    }
}

void ResponsePlot::paintReadout(juce::Graphics& g, juce::Rectangle<float> plot) const
{
    // mouseExit sets mouseX to -1, which is left of the plot area, so no readout is drawn once the
    // pointer leaves.
    if (mouseX < plot.getX() || mouseX > plot.getRight())
        return;

    const auto text = readoutAt(valueAtX(mouseX));

    if (text.isEmpty())
        return;

    g.setColour(juce::Colour(Palette::text).withAlpha(0.5f));
    g.drawVerticalLine(juce::roundToInt(mouseX), plot.getY(), plot.getBottom());

    const auto font = monospacedUiFont(11.5f);
    // The box fits the text but is capped at the plot width less 8 px.
    const float width = std::min(plot.getWidth() - 8.0f, font.getStringWidthFloat(text) + 12.0f);
    const juce::Rectangle<float> box{plot.getX() + 4.0f, plot.getY() + 4.0f, width, 18.0f};
    g.setColour(juce::Colour(Palette::background).withAlpha(0.9f));
    g.fillRect(box);
    g.setColour(juce::Colour(Palette::text));
    g.setFont(font);
    g.drawText(text, box.reduced(6.0f, 0.0f), juce::Justification::centredLeft, true);
}

void ResponsePlot::mouseMove(const juce::MouseEvent& event)
{
    // Each move repaints, drawing the line and readout at the new position.
    mouseX = event.position.x;
    repaint();
}

void ResponsePlot::mouseExit(const juce::MouseEvent&)
{
    mouseX = -1.0f;
    repaint();
}
