#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** One chart of a response measurement: a horizontal axis (logarithmic for frequency, linear for level and
    time, or a row of numbered categories for bars), a vertical axis with a fixed range, and several named,
    coloured curves (or bars). Bands outside what was measured are shaded; a message replaces the curves when
    nothing could be measured. Under the mouse a cross hair shows the position and each curve's value there.

    The display is set through the setters, each of which repaints. Message thread only. */
class ResponsePlot : public juce::Component
{
public:
    enum class Scale
    {
        linear,
        logarithmic,
        categories // the values 1, 2, ... as bars, labelled "H1", "H2", ...
    };

    struct Axis
    {
        double low = 0.0;
        double high = 1.0;
        Scale scale = Scale::linear;
        juce::String unit;     // "Hz", "dB", "dBFS", "ms", "°", "s"
        double gridStep = 0.0; // a linear axis's grid spacing; 0 picks one
    };

    struct Curve
    {
        juce::String name;
        juce::uint32 colour = 0;
        std::vector<double> x, y; // a y that is not finite (NaN) is no measurement and leaves a gap
        bool dashed = false;
    };

    explicit ResponsePlot(const juce::String& title);

    void setAxes(const Axis& horizontal, const Axis& vertical);
    void setCurves(std::vector<Curve> curves);
    /** Shades [from, to] of the horizontal axis as outside the measured band. */
    void addShade(double from, double to);
    /** A text in place of the curves ("could not measure: ..."); empty shows the curves. */
    void setMessage(const juce::String& text);
    /** A short line of figures drawn at the top right ("latency 0 samples"). */
    void setFigures(const juce::String& text);
    /** Forgets curves, shades, message and figures. */
    void clear();

    const juce::String& getTitle() const { return title; }
    const juce::String& getMessage() const { return message; }
    const std::vector<Curve>& getCurves() const { return curves; }

    /** What the readout shows with the mouse at `x` of the horizontal axis: the position and each curve's
       value there ("1.00 kHz   Out 1: -3.01 dB"); empty outside the curves' range. */
    juce::String readoutAt(double x) const;

    /** A value of an axis as its labels write it: "1k", "20k", "-6", "0.5". */
    static juce::String axisLabel(double value, const Axis& axis);

    /** The horizontal axis value at a pixel column and back, for this plot's current size. */
    double valueAtX(float pixel) const;
    float xOf(double value) const;

    void paint(juce::Graphics&) override;
    void mouseMove(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;

private:
    juce::String heading() const;
    bool figuresBelowHeading() const;
    juce::Rectangle<float> plotArea() const;
    float yOf(double value) const;
    void paintGrid(juce::Graphics&, juce::Rectangle<float> plot) const;
    void paintCurve(juce::Graphics&, const Curve&, juce::Rectangle<float> plot) const;
    void paintLegend(juce::Graphics&, juce::Rectangle<float> plot) const;
    int linesCrossing(juce::Rectangle<float> area) const;
    void paintReadout(juce::Graphics&, juce::Rectangle<float> plot) const;
    std::vector<double> horizontalTicks() const;

    const juce::String title;
    Axis horizontal;
    Axis vertical;
    std::vector<Curve> curves;
    std::vector<std::pair<double, double>> shades;
    juce::String message;
    juce::String figures;
    float mouseX = -1.0f; // the cross hair's column; negative when the mouse is elsewhere

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ResponsePlot)
};
