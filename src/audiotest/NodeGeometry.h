#pragma once
#include "engine/NodePorts.h"

#include <juce_graphics/juce_graphics.h>

/** Where the node canvas draws its panels, nodes, port dots, meters, names and buttons, for one canvas width,
    panel height and set of port counts. Plain arithmetic, copied freely; any thread.

    Port columns are numbered as the meters are: 0 source outputs, 1 VST IN, 2 VST OUT, 3 device outputs. */
struct NodeGeometry
{
    enum Column
    {
        sourceColumn = 0,
        vstInColumn = 1,
        vstOutColumn = 2,
        deviceColumn = 3
    };

    static constexpr int margin = 16;
    static constexpr int minimumWidth = 1022;
    static constexpr int rowHeight = 24;
    static constexpr int firstPortOffset = 50;
    static constexpr int sourceNodeWidth = 260;
    static constexpr int vstNodeWidth = 360;
    static constexpr int deviceNodeWidth = 250;
    static constexpr int headerHeight = 30;
    static constexpr int meterWidth = 56;
    static constexpr int meterHeight = 10;
    static constexpr int buttonSize = 18;
    static constexpr int dotDiameter = 12;

    int width = minimumWidth;
    int gap = 60;
    int panelHeight = 0; // the tallest requested panel; 0 when no panel is drawn
    int nodeTop = margin;
    NodePorts ports;

    /** The node gap for a canvas width: max(60, (W - 902) / 2). */
    static int gapFor(int width);

    /** The geometry for the width, the tallest panel height (0: no panels) and the ports. */
    static NodeGeometry compute(int width, int panelHeight, const NodePorts& ports);

    /** The canvas height that holds every node, the panels and the buttons under the plug-in node. */
    static int canvasHeightFor(int panelHeight, const NodePorts& ports);

    juce::Rectangle<int> sourceNode() const;
    juce::Rectangle<int> vstNode() const;
    juce::Rectangle<int> deviceNode() const;

    /** The panel above the node of column 0 (source), 1 (plug-in) or 2 (device). */
    juce::Rectangle<int> panel(int nodeColumn) const;

    /** Port counts of a column (0..3). */
    int portCount(int column) const;

    /** The dot of port `port` in port column `column` (0..3). */
    juce::Point<int> dot(int column, int port) const;

    juce::Rectangle<int> meterBox(int column, juce::Point<int> dot) const;
    juce::Rectangle<int> nameBox(int column, juce::Point<int> dot) const;

    /** The mute and solo buttons of a VST IN or VST OUT port; empty for the other columns. */
    juce::Rectangle<int> muteBox(int column, juce::Point<int> dot) const;
    juce::Rectangle<int> soloBox(int column, juce::Point<int> dot) const;
};

/** The curve of a connection from output dot `from` to input dot `to`: a cubic from A to B with control
    points (A.x + e, A.y) and (B.x - e, B.y), e = max(40, |B.x - A.x| / 2). */
juce::Path connectionCurve(juce::Point<float> from, juce::Point<float> to);
