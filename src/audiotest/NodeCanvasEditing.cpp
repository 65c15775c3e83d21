/*
 * Turns mouse and key gestures on the canvas into routing edits and mute/solo toggles. mouseDown
 * tests its targets in a fixed order and stops at the first hit: mute/solo buttons, then output
 * dots, then input dots (right button only), then connection curves. A left press on an output dot
 * starts a drag; mouseDrag follows it and mouseUp ends it by connecting to the input dot under the
 * pointer. Every routing change is repainted and published through onRoutingChanged, and every
 * mute or solo change goes through onMuteSolo. All hit tests use geometry() for the current size,
 * so they match what paint drew.
 */
#include "audiotest/NodeCanvas.h"

#include "audiotest/RoutingEdits.h"

namespace
{
constexpr float outputGrabRadius = 12.0f;
// The drop radius is 2 px wider than the grab radius, so a release slightly off the target dot
// still connects.
constexpr float dropRadius = 14.0f;
constexpr float curveHitDistance = 6.0f;
} // namespace

// Scans VST IN channels, then VST OUT channels, testing the mute box before the solo box. The
// first hit flips one flag, reports both current flags of that channel, and returns true so
// mouseDown goes no further.
bool NodeCanvas::toggleMuteSolo(juce::Point<int> position)
{
    const auto layout = geometry();

    for (const auto isIn : {true, false})
    {
        const auto column = isIn ? NodeGeometry::vstInColumn : NodeGeometry::vstOutColumn;
        auto& mute = isIn ? muteInButtons : muteOutButtons;
        auto& solo = isIn ? soloInButtons : soloOutButtons;

        for (int channel = 0; channel < static_cast<int>(mute.size()); ++channel)
        {
            const auto dot = layout.dot(column, channel);
            const auto onMute = layout.muteBox(column, dot).contains(position);

            if (!onMute && !layout.soloBox(column, dot).contains(position))
                continue;

            const auto at = static_cast<size_t>(channel);
            auto& switched = onMute ? mute : solo;
            switched[at] = !switched[at];

            if (onMuteSolo)
                onMuteSolo(isIn, channel, mute[at], solo[at]);

            repaint();
            return true;
        }
    }

    return false;
}

NodeCanvas::Hit NodeCanvas::outputDotAt(juce::Point<int> position, float radius) const
{
    const auto layout = geometry();

    // Source dots are searched before VST OUT dots. The first dot strictly within the radius wins;
    // a Hit with column -1 means no dot was found.
    for (const auto column : {NodeGeometry::sourceColumn, NodeGeometry::vstOutColumn})
        for (int port = 0; port < layout.portCount(column); ++port)
            if (layout.dot(column, port).toFloat().getDistanceFrom(position.toFloat()) < radius)
                return {column, port};

    return {};
}

NodeCanvas::Hit NodeCanvas::inputDotAt(juce::Point<int> position, float radius, int column) const
{
    const auto layout = geometry();

    for (int port = 0; port < layout.portCount(column); ++port)
        if (layout.dot(column, port).toFloat().getDistanceFrom(position.toFloat()) < radius)
            return {column, port};

    return {};
}

// Curves are tested in routing order, source-to-VST IN connections first, so where curves cross
// the first listed connection is selected. The result's value is the origin index and its port is
// the target index.
NodeCanvas::Selection NodeCanvas::connectionAt(juce::Point<float> position) const
{
    const auto layout = geometry();

    // Distances are taken to the segments of the flattened curve, so a long, nearly straight curve is hit
    // along its whole length and not only near the points the flattening happens to keep.
    const auto isNear = [&](juce::Point<int> from, juce::Point<int> to)
    {
        // The path is a local that outlives the loop, because the flattening iterator reads it
        // while stepping.
        const auto curve = connectionCurve(from.toFloat(), to.toFloat());
        juce::PathFlatteningIterator segments(curve); // keeps a reference to the path

        while (segments.next())
        {
            const juce::Line<float> segment(segments.x1, segments.y1, segments.x2, segments.y2);
            juce::Point<float> nearest;

            if (segment.getDistanceFromPoint(position, nearest) < curveHitDistance)
                return true;
        }

        return false;
    };

    for (size_t k = 0; k < routing.vstInSources.size(); ++k)
        for (const auto s : routing.vstInSources[k])
            if (isNear(layout.dot(NodeGeometry::sourceColumn, s),
                       layout.dot(NodeGeometry::vstInColumn, static_cast<int>(k))))
                return {sourceToVstIn, s, static_cast<int>(k)};

    for (size_t j = 0; j < routing.deviceOutSources.size(); ++j)
        for (const auto v : routing.deviceOutSources[j])
            if (isNear(layout.dot(NodeGeometry::vstOutColumn, v),
                       layout.dot(NodeGeometry::deviceColumn, static_cast<int>(j))))
                return {vstOutToDevice, v, static_cast<int>(j)};

    return {};
}

void NodeCanvas::mouseDown(const juce::MouseEvent& event)
{
    // Taking focus on every click lets Delete and Backspace reach keyPressed afterwards.
    grabKeyboardFocus();

    const auto position = event.getEventRelativeTo(this).getPosition();
    const auto rightButton = event.mods.isRightButtonDown();

    // A right click skips the mute/solo test, so it never toggles a button.
    if (!rightButton && toggleMuteSolo(position))
        return;

    if (const auto hit = outputDotAt(position, outputGrabRadius); hit.column >= 0)
    {
        if (!rightButton)
        {
            dragging = true;
            dragColumn = hit.column;
            dragPort = hit.port;
            dragPosition = position;
            return;
        }

        // A right click on an output dot removes every connection from that origin, on whichever
        // side it feeds.
        removeOriginEverywhere(hit.column == NodeGeometry::sourceColumn ? routing.vstInSources
                                                                        : routing.deviceOutSources,
                               hit.port);
        repaint();
        publish();
        return;
    }

    if (rightButton)
    {
        for (const auto column : {NodeGeometry::vstInColumn, NodeGeometry::deviceColumn})
        {
            if (const auto hit = inputDotAt(position, outputGrabRadius, column); hit.column >= 0)
            {
                auto& side =
                    column == NodeGeometry::vstInColumn ? routing.vstInSources : routing.deviceOutSources;
                // A right click on an input dot clears every connection feeding that port.
                side[static_cast<size_t>(hit.port)].clear();
                repaint();
                publish();
                return;
            }
        }
    }

    // A left click away from every curve sets noSelection, so clicking empty canvas deselects.
    selection = connectionAt(position.toFloat());

    if (rightButton && selection.kind != noSelection)
        deleteSelectedConnection();
    else
        repaint();
}

void NodeCanvas::mouseDrag(const juce::MouseEvent& event)
{
    if (!dragging)
        return;

    dragPosition = event.getEventRelativeTo(this).getPosition();
    repaint();
}

void NodeCanvas::mouseUp(const juce::MouseEvent& event)
{
    if (dragging)
    {
        // Drags start only from source or VST OUT dots. So a drag from a source can land only on a
        // VST IN dot, and a drag from VST OUT only on a device output dot.
        const auto fromSource = dragColumn == NodeGeometry::sourceColumn;
        const auto targetColumn = fromSource ? NodeGeometry::vstInColumn : NodeGeometry::deviceColumn;
        const auto target =
            inputDotAt(event.getEventRelativeTo(this).getPosition(), dropRadius, targetColumn);

        if (target.column >= 0)
        {
            addConnection(fromSource ? routing.vstInSources : routing.deviceOutSources, target.port,
                          dragPort);
            repaint();
            publish();
        }
    }

    // Cleared even when the drop hit nothing, so the curve being dragged disappears on the
    // repaint.
    dragging = false;
    repaint();
}

bool NodeCanvas::keyPressed(const juce::KeyPress& key)
{
    // Returning false passes other keys on to the parent components.
    if (key != juce::KeyPress::deleteKey && key != juce::KeyPress::backspaceKey)
        return false;

    deleteSelectedConnection();
    return true;
}
