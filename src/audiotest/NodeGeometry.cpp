/*
 * Computes every position on the canvas from its width, the tallest panel height and the port
 * counts. compute fixes the gap and the node top once. Node rectangles and dots are derived from
 * those two values, and each per-port box is placed relative to its dot, so painting and hit tests
 * share one layout. The per-port boxes index small tables by column, so the column must be one of
 * the four port columns.
 */
#include "audiotest/NodeGeometry.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int vstNodeLeftOffset = 276;
constexpr int deviceNodeLeftOffset = 636;
constexpr int portTermExtra = 46;
constexpr int vstNodeExtra = 96;
constexpr int vstColumnExtra = 130; // the plug-in node and the two buttons under it

// A node with no ports still gets one row of height.
int rows(int count)
{
    return std::max(1, count);
}

int vstRows(const NodePorts& ports)
{
    return std::max({1, ports.numVstIn, ports.numVstOut});
}
} // namespace

// The width beyond 902 is split between the two gaps. A width of 1022 gives max(60, 60) = 60 and a
// width of 1200 gives 149; anything narrower than 1022 stays at 60.
int NodeGeometry::gapFor(int width)
{
    return std::max(60, (width - 902) / 2);
}

NodeGeometry NodeGeometry::compute(int width, int panelHeight, const NodePorts& ports)
{
    NodeGeometry geometry;
    geometry.width = width;
    geometry.gap = gapFor(width);
    geometry.panelHeight = std::max(0, panelHeight);
    // Nodes start 40 px below the panel band, or at the margin when there are no panels.
    geometry.nodeTop = geometry.panelHeight > 0 ? geometry.panelHeight + 40 : margin;
    geometry.ports = ports;
    return geometry;
}

int NodeGeometry::canvasHeightFor(int panelHeight, const NodePorts& ports)
{
    // The height is the tallest of the three columns, plus the panel band and 24 px when panels
    // exist, plus 32 px. The plug-in column counts the larger of its IN and OUT channel counts,
    // with a larger extra for its node and the buttons under it.
    const auto sourceTerm = rows(ports.numSources) * rowHeight + portTermExtra;
    const auto deviceTerm = rows(ports.numDeviceOut) * rowHeight + portTermExtra;
    const auto vstTerm = vstRows(ports) * rowHeight + vstColumnExtra;
    return std::max({sourceTerm, deviceTerm, vstTerm}) + (panelHeight > 0 ? panelHeight + 24 : 0) + 32;
}

juce::Rectangle<int> NodeGeometry::sourceNode() const
{
    return {margin, nodeTop, sourceNodeWidth, rows(ports.numSources) * rowHeight + portTermExtra};
}

juce::Rectangle<int> NodeGeometry::vstNode() const
{
    return {gap + vstNodeLeftOffset, nodeTop, vstNodeWidth, vstRows(ports) * rowHeight + vstNodeExtra};
}

juce::Rectangle<int> NodeGeometry::deviceNode() const
{
    return {2 * gap + deviceNodeLeftOffset, nodeTop, deviceNodeWidth,
            rows(ports.numDeviceOut) * rowHeight + portTermExtra};
}

juce::Rectangle<int> NodeGeometry::panel(int nodeColumn) const
{
    const auto node = nodeColumn == 0 ? sourceNode() : nodeColumn == 1 ? vstNode() : deviceNode();
    return {node.getX(), margin, node.getWidth(), panelHeight};
}

int NodeGeometry::portCount(int column) const
{
    switch (column)
    {
    case sourceColumn:
        return ports.numSources;
    case vstInColumn:
        return ports.numVstIn;
    case vstOutColumn:
        return ports.numVstOut;
    default:
        return ports.numDeviceOut;
    }
}

// Every dot of a row shares one y, so ports with the same index line up across the columns. The
// source dot sits on the source node's right edge; VST IN dots sit on the plug-in node's left edge
// and device dots on the device node's left edge. The gap shifts VST dots once and device dots
// twice.
juce::Point<int> NodeGeometry::dot(int column, int port) const
{
    const auto y = nodeTop + firstPortOffset + rowHeight * port;

    switch (column)
    {
    case sourceColumn:
        return {margin + sourceNodeWidth, y};
    case vstInColumn:
        return {gap + vstNodeLeftOffset, y};
    case vstOutColumn:
        return {gap + deviceNodeLeftOffset, y};
    default:
        return {2 * gap + deviceNodeLeftOffset, y};
    }
}

juce::Rectangle<int> NodeGeometry::meterBox(int column, juce::Point<int> p) const
{
    static constexpr int offsets[] = {-70, 58, -114, 14};
    return {p.x + offsets[column], p.y - 5, meterWidth, meterHeight};
}

juce::Rectangle<int> NodeGeometry::nameBox(int column, juce::Point<int> p) const
{
    static constexpr int offsets[] = {-182, 120, -172, 76};
    static constexpr int widths[] = {110, 56, 56, 110};
    return {p.x + offsets[column], p.y - 9, widths[column], 18};
}

// Columns other than the plug-in's get an empty rectangle, which contains no point, so
// toggleMuteSolo never hits them.
juce::Rectangle<int> NodeGeometry::muteBox(int column, juce::Point<int> p) const
{
    if (column == vstInColumn)
        return {p.x + 10, p.y - 9, buttonSize, buttonSize};
    if (column == vstOutColumn)
        return {p.x - 28, p.y - 9, buttonSize, buttonSize};
    return {};
}

juce::Rectangle<int> NodeGeometry::soloBox(int column, juce::Point<int> p) const
{
    if (column == vstInColumn)
        return {p.x + 31, p.y - 9, buttonSize, buttonSize};
    if (column == vstOutColumn)
        return {p.x - 49, p.y - 9, buttonSize, buttonSize};
    return {};
}

juce::Path connectionCurve(juce::Point<float> from, juce::Point<float> to)
{
    // The control points are pulled horizontally by half the horizontal distance, with a minimum
    // of 40. Dots at x 100 and 400 give 150, while close dots still get 40, so each curve leaves
    // and enters its dots horizontally.
    const auto e = std::max(40.0f, std::abs(to.x - from.x) / 2.0f);
    juce::Path curve;
    curve.startNewSubPath(from);
    curve.cubicTo(from.x + e, from.y, to.x - e, to.y, to.x, to.y);
    return curve;
}
