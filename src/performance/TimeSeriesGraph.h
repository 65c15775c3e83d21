#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

#include <deque>
#include <utility>
#include <vector>

/** A chart of several named, coloured series of (time, value) points drawn against "now" (the latest time
    added) over a window of the last `window` seconds, with an automatic value axis, an optional reference
    line, labelled vertical markers and a line of current figures at the top right.

    Times are seconds since the session became ready; values are in the graph's unit. Each series keeps its
    points for 1.2 windows past its newest point and drops older ones as new points arrive. The display fields
    below are set directly; whoever sets them repaints. Message thread only. */
class TimeSeriesGraph : public juce::Component
{
public:
    struct Series
    {
        juce::String name;
        juce::uint32 colour = 0;
        bool dots = false;                           // each point a dot instead of a line through the points
        bool filled = false;                         // the area under the line filled faintly
        std::deque<std::pair<double, float>> points; // (time in s, value), oldest first
    };

    struct Marker
    {
        double time = 0.0;
        juce::String text;
    };

    static constexpr size_t maxMarkers = 20;

    TimeSeriesGraph(const juce::String& title, const juce::String& unit);

    /** Adds a series, drawn after the ones added before; returns its index (counted from 0). */
    int addSeries(const juce::String& name, juce::uint32 colour, bool dots, bool filled);

    /** Appends a point to a series (ignored for an index out of range) and drops that series' points that are
       more than 1.2 windows older than it. Does not repaint. */
    void addPoint(int seriesIndex, double time, float value);

    /** Appends a marker; beyond 20 the oldest goes. Markers are not dropped by age. */
    void addMarker(double time, const juce::String& text);

    /** Removes every point and marker (the series stay) and repaints. */
    void clear();

    const std::vector<Series>& getSeries() const { return series; }
    const std::deque<Marker>& getMarkers() const { return markers; }
    double getLatest() const { return latest; }
    const juce::String& getTitle() const { return title; }
    const juce::String& getUnit() const { return unit; }

    /** The top of the value axis for the points now inside the window, the minimum top and the reference. */
    double axisTop() const;

    /** The axis top for a largest value `top`: the smallest multiple of half a power of ten (the power of ten
        at or below `top`) that is at or above 1.1 × `top`; 1 when that is not above 0. */
    static double axisTopFor(double top);

    /** Seconds between the vertical grid lines for a window: 10 up to 60 s, 30 up to 180 s, else 60. */
    static int timeGridStep(double windowSeconds);

    /** The area the points are drawn in, for a graph of that size. */
    static juce::Rectangle<float> plotAreaOf(juce::Rectangle<float> bounds);

    void paint(juce::Graphics&) override;

    juce::String figuresText;    // current figures, drawn at the top right
    juce::String referenceLabel; // drawn at the right end of the reference line
    double window = 60.0;        // visible time span in seconds
    bool showReference = false;
    float minimumTop = 1.0f; // the automatic axis top is never below this
    float referenceValue = 0.0f;
    int axisDecimals = 1; // decimals of the value-axis labels; 0 = the plain number format

private:
    void paintHeader(juce::Graphics&) const;
    void paintValueGrid(juce::Graphics&, juce::Rectangle<float> plot, double top) const;
    void paintTimeGrid(juce::Graphics&, juce::Rectangle<float> plot) const;
    void paintMarkers(juce::Graphics&, juce::Rectangle<float> plot) const;
    void paintSeries(juce::Graphics&, const Series&, juce::Rectangle<float> plot, double top) const;

    const juce::String title;
    const juce::String unit;
    std::vector<Series> series;
    std::deque<Marker> markers;
    double latest = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TimeSeriesGraph)
};
