/*
 * Holds the patch bay's ports, its own copy of the routing, the mute and solo flags and four
 * columns of decaying meter levels, and keeps the component's size in step with its parent and
 * panels. setPorts resets all of these together: it trims the routing to the new ports, cuts the
 * flag and meter vectors to the new counts and then resizes. The edit helpers replace the routing,
 * repaint and publish it. A 30 Hz timer pulls peaks through getMeter and repaints only the meter
 * boxes whose drawn picture changed.
 */
#include "audiotest/NodeCanvas.h"

#include "audiotest/RoutingEdits.h"

#include <algorithm>
#include <tuple>

// The canvas's state: ports, routing, mute and solo, meters and size. Its painting is in
// NodeCanvasPainting.cpp, the mouse and key gestures that edit the routing in NodeCanvasEditing.cpp.

namespace
{
constexpr int meterTimerHz = 30;
// Decay factors per tick. With no new peak, a full-scale level falls to 0.82 after one tick and to
// about 0.14 after ten ticks, while its hold mark falls only to about 0.86 over the same ten
// ticks.
constexpr float levelFall = 0.82f;
constexpr float holdFall = 0.985f;

size_t index(int i)
{
    return static_cast<size_t>(i);
}

// A negative or out-of-range index reads as silence instead of indexing past the vector.
float levelAt(const std::vector<float>& values, int i)
{
    return i >= 0 && index(i) < values.size() ? values[index(i)] : 0.0f;
}

bool flagAt(const std::vector<bool>& flags, int i)
{
    return i >= 0 && index(i) < flags.size() && flags[index(i)];
}
} // namespace

NodeCanvas::NodeCanvas()
{
    setWantsKeyboardFocus(true);
    startTimerHz(meterTimerHz);
}

NodeCanvas::~NodeCanvas()
{
    stopTimer();
}

// The largest height requested by the three panels. It is 0 when no getPanelHeight callback is
// set, which lays the canvas out with no panel band.
int NodeCanvas::tallestPanel() const
{
    auto tallest = 0;

    if (getPanelHeight)
        for (int column = 0; column < 3; ++column)
            tallest = std::max(tallest, getPanelHeight(column));

    return tallest;
}

NodeGeometry NodeCanvas::geometry() const
{
    return NodeGeometry::compute(getWidth(), tallestPanel(), ports);
}

void NodeCanvas::publish()
{
    if (onRoutingChanged)
        onRoutingChanged(routing);
}

// Channels dropped by a shrink are reported as neither muted nor soloed, so the owner can clear
// any state it kept for them. A grow adds channels with both flags off and reports nothing.
void NodeCanvas::resizeButtons(std::vector<bool>& mute, std::vector<bool>& solo, int count, bool isIn)
{
    const auto oldCount = static_cast<int>(mute.size());
    mute.resize(index(std::max(0, count)), false);
    solo.resize(index(std::max(0, count)), false);

    if (onMuteSolo)
        for (int channel = count; channel < oldCount; ++channel)
            onMuteSolo(isIn, channel, false, false);
}

void NodeCanvas::setPorts(const NodePorts& newPorts, std::shared_ptr<const Routing> current)
{
    ports = newPorts;
    // The routing is copied, so edits made here never change the caller's shared object. Trimming
    // then drops connections to ports that no longer exist.
    routing = current != nullptr ? *current : Routing{};
    trimRouting(routing, ports);

    resizeButtons(muteInButtons, soloInButtons, ports.numVstIn, true);
    resizeButtons(muteOutButtons, soloOutButtons, ports.numVstOut, false);

    // Ordered like the meter columns (source, VST IN, VST OUT, device output) to match the indices
    // of levels and holds. Every meter restarts at zero.
    const int counts[] = {ports.numSources, ports.numVstIn, ports.numVstOut, ports.numDeviceOut};

    for (size_t column = 0; column < levels.size(); ++column)
    {
        levels[column].assign(index(std::max(0, counts[column])), 0.0f);
        holds[column].assign(index(std::max(0, counts[column])), 0.0f);
    }

    updateCanvasSize();
}

void NodeCanvas::connectOneToOne()
{
    routing = oneToOneRouting(ports);
    repaint();
    publish();
}

void NodeCanvas::clearConnections()
{
    routing = emptyRouting(ports);
    repaint();
    publish();
}

// Only the two connection kinds are removed. With no selection the routing is still published,
// unchanged.
void NodeCanvas::deleteSelectedConnection()
{
    if (selection.kind == sourceToVstIn)
        removeConnection(routing.vstInSources, selection.port, selection.value);
    else if (selection.kind == vstOutToDevice)
        removeConnection(routing.deviceOutSources, selection.port, selection.value);

    selection = {};
    repaint();
    publish();
}

void NodeCanvas::updateCanvasSize()
{
    // The width follows the parent but never drops below NodeGeometry::minimumWidth. A missing
    // parent counts as width 0, which gives the minimum.
    const auto parentWidth = getParentComponent() != nullptr ? getParentComponent()->getWidth() : 0;
    const auto width = std::max(NodeGeometry::minimumWidth, parentWidth);
    const auto height = NodeGeometry::canvasHeightFor(tallestPanel(), ports);

    // JUCE calls resized() only when the bounds really change, so with an unchanged size onLayout
    // is called here instead. Either way the controls are placed once per call.
    if (getWidth() != width || getHeight() != height)
        setSize(width, height); // resized() lays the controls out
    else if (onLayout)
        onLayout();

    repaint();
}

bool NodeCanvas::isMuted(bool isIn, int channel) const
{
    return flagAt(isIn ? muteInButtons : muteOutButtons, channel);
}

bool NodeCanvas::isSoloed(bool isIn, int channel) const
{
    return flagAt(isIn ? soloInButtons : soloOutButtons, channel);
}

float NodeCanvas::getLevel(int column, int port) const
{
    // Columns outside 0..3 have no meter vector and read 0.
    return column >= 0 && column < 4 ? levelAt(levels[index(column)], port) : 0.0f;
}

float NodeCanvas::getHold(int column, int port) const
{
    return column >= 0 && column < 4 ? levelAt(holds[index(column)], port) : 0.0f;
}

void NodeCanvas::updateMeters()
{
    if (!getMeter)
        return;

    // What a meter shows on screen: its bar's width, the hold mark's position and the bar's colour.
    const auto shown = [](float level, float hold)
    {
        return std::make_tuple(juce::roundToInt(meterUnit(level) * NodeGeometry::meterWidth),
                               juce::roundToInt(meterUnit(hold) * NodeGeometry::meterWidth),
                               meterColour(level).getARGB());
    };
    const auto layout = geometry();

    for (size_t kind = 0; kind < levels.size(); ++kind)
    {
        for (size_t i = 0; i < levels[kind].size(); ++i)
        {
            // The picture before the update is captured so that a level which keeps falling, but
            // still rounds to the same bar width, hold position and colour, causes no repaint.
            const auto before = shown(levels[kind][i], holds[kind][i]);
            const auto peak = getMeter(static_cast<int>(kind), static_cast<int>(i));
            // The new level is the larger of the decayed level and the fresh peak, so a peak shows
            // at once and then fades geometrically. The hold is then raised to at least the level.
            levels[kind][i] = std::max(levels[kind][i] * levelFall, peak);
            holds[kind][i] = std::max(holds[kind][i] * holdFall, levels[kind][i]);

            // Only the meters whose picture changed are painted again: with many ports, repainting the
            // whole canvas at the meters' rate costs more than the plug-in under test.
            const auto column = static_cast<int>(kind);
            const auto port = static_cast<int>(i);

            // Only ports the current layout draws get a repaint area, and that area is just their
            // meter box.
            if (port < layout.portCount(column) && shown(levels[kind][i], holds[kind][i]) != before)
                repaint(layout.meterBox(column, layout.dot(column, port))
                            .expanded(2, 0)); // the hold mark may stand 2 px out
        }
    }
}

void NodeCanvas::timerCallback()
{
    updateMeters();
}

// Every size change places the controls through onLayout before the full repaint.
void NodeCanvas::resized()
{
    if (onLayout)
        onLayout();

    repaint();
}

// A parent resize changes the canvas width, so the whole size is recomputed.
void NodeCanvas::parentSizeChanged()
{
    updateCanvasSize();
}
