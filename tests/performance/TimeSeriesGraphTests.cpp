/*
 * Tests TimeSeriesGraph, a plot of named series of (time, value) points with markers, a reference
 * line and a time window ending at the newest point, and the PerformancePanel that owns one such
 * graph per figure. addSeries returns the new series' index, and addPoint with that index appends
 * a point and moves the latest time forward. axisTop scales the y axis from points inside the
 * window, the optional reference and minimumTop. The paint test renders a graph into an image and
 * checks pixels at positions computed from plotAreaOf and the axis top. The panel tests drive its
 * time-span chooser and clear button and check that every graph follows.
 */
#include "performance/PerformancePanel.h"
#include "performance/TimeSeriesGraph.h"

#include "support/ImageChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// One axis-scaling case: values plotted at time 0, the graph settings, and the expected axis top.
struct AxisCase
{
    const char* what;
    std::vector<float> values; // one point each, all at time 0
    float minimumTop;
    bool reference;
    float referenceValue;
    double expectedTop;
};

// Rounds the computed float position to the nearest pixel before reading the colour.
juce::Colour pixel(const juce::Image& image, float x, float y)
{
    return image.getPixelAt(juce::roundToInt(x), juce::roundToInt(y));
}
} // namespace

TEST(TimeSeriesGraph, AxisTopIsTheNextHalfStepAboveATenthMoreThanTheLargestValue)
{
    // Consistent with rounding up to the next multiple of half a power of ten: 250 × 1.1 = 275
    // becomes 300, 10.67 × 1.1 = 11.74 becomes 15, and a reference of 5333.33 × 1.15 = 6133
    // becomes 7000.
    const AxisCase cases[] = {
        {"tiny value", {0.0004f}, 0.0f, false, 0.0f, 0.00045},
        {"large value", {123456.0f}, 0.0f, false, 0.0f, 150000.0},
        {"exact multiple: 1.1 x 5 is 5.5", {5.0f}, 0.0f, false, 0.0f, 5.5},
        {"memory at 250 MB", {250.0f}, 10.0f, false, 0.0f, 300.0},
        {"latency at 10.67 ms", {10.67f}, 1.0f, false, 0.0f, 15.0},
        {"CPU below 10 % under the 100 % reference", {3.0f, 9.5f}, 10.0f, true, 100.0f, 150.0},
        {"response under the budget of 256 at 48 kHz", {900.0f}, 100.0f, true, 256e6f / 48000.0f, 7000.0},
        {"values above the reference win", {400.0f}, 10.0f, true, 100.0f, 450.0},
        {"reference without the flag is ignored", {3.0f}, 10.0f, false, 1000.0f, 15.0},
        {"no points: the minimum top", {}, 100.0f, false, 0.0f, 150.0},
        {"no points, no minimum", {}, 0.0f, false, 0.0f, 1.0},
        {"only negative values", {-5.0f}, 0.0f, false, 0.0f, 1.0},
        {"not-a-number and infinity are left out", {NAN, INFINITY, 2.0f}, 0.0f, false, 0.0f, 2.5},
    };

    for (const auto& c : cases)
    {
        TimeSeriesGraph graph("G", "");
        const auto series = graph.addSeries("s", 0xff00ff00, false, false);
        graph.minimumTop = c.minimumTop;
        graph.showReference = c.reference;
        graph.referenceValue = c.referenceValue;

        for (auto value : c.values)
            graph.addPoint(series, 0.0, value);

        // The tolerance is relative, since the expected tops range from 0.00045 to 150000.
        EXPECT_NEAR(graph.axisTop(), c.expectedTop, c.expectedTop * 1e-9) << c.what;
    }
}

TEST(TimeSeriesGraph, OnlyPointsInsideTheWindowScaleTheAxis)
{
    TimeSeriesGraph graph("G", "");
    const auto series = graph.addSeries("s", 0xff00ff00, false, false);
    graph.addPoint(series, 0.0, 900.0f); // 61 s old at the end: outside the 60 s window, still kept
    graph.addPoint(series, 61.0, 20.0f);

    EXPECT_EQ(graph.getSeries()[0].points.size(), 2u);
    // The 60 s window ends at 61 s and holds only the 20: 22 rounds up to 25.
    EXPECT_DOUBLE_EQ(graph.axisTop(), 25.0);

    graph.window = 300.0;
    // A 300 s window includes the 900 again: 990 rounds up to 1000.
    EXPECT_DOUBLE_EQ(graph.axisTop(), 1000.0);
}

TEST(TimeSeriesGraph, SeriesKeepPointsForOneAndAFifthWindows)
{
    TimeSeriesGraph graph("G", "");
    const auto a = graph.addSeries("a", 0xff00ff00, false, false);
    const auto b = graph.addSeries("b", 0xff0000ff, true, false);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);

    // Five minutes at "Last 1 min", one point a second.
    for (int second = 0; second <= 300; ++second)
        graph.addPoint(a, second, 1.0f);

    const auto& points = graph.getSeries()[0].points;
    // Points are kept for 1.2 windows, 72 s: times 228 to 300, 73 points.
    EXPECT_DOUBLE_EQ(points.front().first, 300.0 - 72.0);
    EXPECT_EQ(points.size(), 73u);
    EXPECT_TRUE(graph.getSeries()[1].points.empty()) << "other series are not touched";
    EXPECT_DOUBLE_EQ(graph.getLatest(), 300.0);

    // A single point far newer than the rest drops them all but never itself.
    graph.addPoint(a, 10000.0, 2.0f);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_DOUBLE_EQ(points.front().first, 10000.0);

    // A point older than the latest one does not move "now" back; an index out of range is ignored.
    graph.addPoint(b, 50.0, 1.0f);
    // There are only two series, so indices 2 and -1 add nothing and leave the latest time alone.
    graph.addPoint(2, 20000.0, 1.0f);
    graph.addPoint(-1, 20000.0, 1.0f);
    EXPECT_DOUBLE_EQ(graph.getLatest(), 10000.0);
    EXPECT_EQ(graph.getSeries()[1].points.size(), 1u);
}

TEST(TimeSeriesGraph, KeepsTheTwentyNewestMarkersAndClearsEverythingButTheSeries)
{
    TimeSeriesGraph graph("G", "");
    const auto series = graph.addSeries("s", 0xff00ff00, false, false);

    // Markers 0 to 24; the five oldest are dropped.
    for (int i = 0; i < 25; ++i)
        graph.addMarker(i, "over budget " + juce::String(i));

    ASSERT_EQ(graph.getMarkers().size(), 20u);
    EXPECT_EQ(graph.getMarkers().front().text, "over budget 5");
    EXPECT_EQ(graph.getMarkers().back().text, "over budget 24");

    graph.minimumTop = 10.0f;
    graph.addPoint(series, 1000.0, 500.0f);
    // clear keeps the series and minimumTop, so the axis top falls back to what minimumTop 10
    // gives.
    graph.clear();

    EXPECT_TRUE(graph.getMarkers().empty());
    ASSERT_EQ(graph.getSeries().size(), 1u);
    EXPECT_TRUE(graph.getSeries()[0].points.empty());
    EXPECT_DOUBLE_EQ(graph.getLatest(), 0.0);
    EXPECT_DOUBLE_EQ(graph.axisTop(), 15.0) << "back to the minimum top";
}

TEST(TimeSeriesGraph, TimeGridStepFollowsTheWindow)
{
    // Windows up to 60 s use a 10 s grid, up to 180 s a 30 s grid, and 300 s and more a 60 s grid.
    const std::pair<double, int> cases[] = {{30.0, 10},  {60.0, 10},  {61.0, 30},
                                            {180.0, 30}, {300.0, 60}, {600.0, 60}};

    for (const auto& [window, step] : cases)
        EXPECT_EQ(TimeSeriesGraph::timeGridStep(window), step) << window;
}

TEST(TimeSeriesGraph, PaintsPointsReferenceMarkersAndTimeGridWhereTheyBelong)
{
    TimeSeriesGraph graph("CPU", "%");
    const auto line = graph.addSeries("line", 0xff00ff00, false, false);
    const auto dots = graph.addSeries("dots", 0xff0000ff, true, false);
    graph.minimumTop = 10.0f;
    graph.showReference = true;
    graph.referenceValue = 100.0f;
    graph.referenceLabel = "100 % = the block time";
    graph.figuresText = "avg 1.0 %";

    graph.addPoint(line, 0.0, 50.0f);
    graph.addPoint(line, 60.0, 50.0f);
    graph.addPoint(dots, 30.0, 75.0f);
    graph.addPoint(dots, 45.0, -20.0f); // below the axis: on the bottom edge
    graph.addMarker(30.0, "over budget");

    const auto image = renderComponent(graph, 652, 238);
    saveArtefact(image, "TimeSeriesGraph-parts");

    const auto plot = TimeSeriesGraph::plotAreaOf({0.0f, 0.0f, 652.0f, 238.0f});
    // The plot area is inset 52 px left, 22 top, 8 right and 16 bottom inside the 652 × 238
    // bounds.
    ASSERT_EQ(plot, juce::Rectangle<float>(52.0f, 22.0f, 592.0f, 200.0f));
    ASSERT_DOUBLE_EQ(graph.axisTop(), 150.0); // reference 100 × 1.15 = 115, rounded up

    // Value 0 sits on the plot's bottom and the axis top 150 on its top; age 0 sits on the right
    // edge and a full window of 60 s on the left.
    const auto yOf = [&](double value) { return plot.getBottom() - float(value / 150.0) * plot.getHeight(); };
    const auto xOfAge = [&](double age) { return plot.getRight() - float(age / 60.0) * plot.getWidth(); };

    // Both line points are at 50, so the segment is flat at 50; the check lies between them, with
    // room for anti-aliasing.
    EXPECT_LE(colourDistance(pixel(image, xOfAge(30.0) + 20.0f, yOf(50.0)), juce::Colour(0xff00ff00)), 40)
        << "the line at 50";
    EXPECT_LE(colourDistance(pixel(image, xOfAge(30.0), yOf(75.0)), juce::Colour(0xff0000ff)), 8)
        << "the dot at 75, 30 s ago";
    EXPECT_LE(colourDistance(pixel(image, xOfAge(15.0), plot.getBottom() - 2.0f), juce::Colour(0xff0000ff)),
              8)
        << "a negative value on the bottom edge";
    // The reference colour is blended at 0.8 alpha over the 0xff1c1c1c background.
    EXPECT_LE(colourDistance(pixel(image, plot.getX() + 5.0f, yOf(100.0)),
                             blended(0xff1c1c1c, juce::Colour(0xffff4d4d).withAlpha(0.8f))),
              12)
        << "the reference line";
    // The marker's text is looked for just right of the marker's x, along the top of the plot.
    EXPECT_LE(closestPixel(image, {int(xOfAge(30.0)) + 2, int(plot.getY()) + 1, 60, 12},
                           blended(0xff1c1c1c, juce::Colour(0xffd070ff).withAlpha(0.6f))),
              textTolerance)
        << "the marker's text";
    EXPECT_LE(closestPixel(image, {int(plot.getRight()) - 28, int(plot.getBottom()) + 1, 56, 14},
                           juce::Colour(0xff9a9a9a)),
              textTolerance)
        << "the label \"now\"";
    // The figures text is looked for in the right half of the top strip above the plot.
    EXPECT_LE(closestPixel(image, {326, 3, 316, 16}, juce::Colour(0xffe0e0e0)), textTolerance)
        << "the figures at the top right";
}

TEST(PerformancePanel, TimeSpanSelectorSetsEveryWindowAndClearEmptiesEveryGraph)
{
    PerformancePanel panel;
    auto& graphs = panel.getGraphs();
    // Id 60 is selected at first, and every graph starts with a 60 s window.
    EXPECT_EQ(panel.timeSpanChooser.getSelectedId(), 60);

    for (auto* graph : graphs.all())
    {
        EXPECT_DOUBLE_EQ(graph->window, 60.0);
        graph->addPoint(0, 1.0, 1.0f);
        graph->addMarker(1.0, "over budget");
    }

    const std::pair<int, const char*> spans[] = {
        {600, "Last 10 min"}, {300, "Last 5 min"}, {60, "Last 1 min"}};

    for (const auto& [id, text] : spans)
    {
        // Synchronous notification, so every graph's window is updated before the checks below.
        panel.timeSpanChooser.setSelectedId(id, juce::sendNotificationSync);
        EXPECT_EQ(panel.timeSpanChooser.getText(), text);

        for (auto* graph : graphs.all())
            EXPECT_DOUBLE_EQ(graph->window, id) << graph->getTitle();
    }

    // triggerClick posts the click as a message, so the dispatch loop has to run before the graphs
    // are cleared.
    panel.clearGraphsButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);

    for (auto* graph : graphs.all())
    {
        EXPECT_TRUE(graph->getMarkers().empty()) << graph->getTitle();
        // Clearing empties points and markers but keeps every series.
        EXPECT_FALSE(graph->getSeries().empty()) << graph->getTitle();

        for (const auto& series : graph->getSeries())
            EXPECT_TRUE(series.points.empty()) << graph->getTitle() << " " << series.name;
    }
}
