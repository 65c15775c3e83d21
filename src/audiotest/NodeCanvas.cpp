#include "audiotest/NodeCanvas.h"

#include "app/LanguageTable.h"
#include "app/Palette.h"
#include "audiotest/RoutingEdits.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace
{
constexpr int meterTimerHz = 30;
constexpr float outputGrabRadius = 12.0f;
constexpr float dropRadius = 14.0f;
constexpr float curveHitDistance = 6.0f;
constexpr float levelFall = 0.82f;
constexpr float holdFall = 0.985f;

const juce::Colour background(Palette::background);
const juce::Colour panelFill(0xff222222);
const juce::Colour nodeFill(0xff262626);
const juce::Colour vstHeader(0xff2f4f7a);
const juce::Colour otherHeader(0xff3a3a3a);
const juce::Colour meterBackground(0xff111111);
const juce::Colour meterYellow(0xffe8d84a);
const juce::Colour buttonOffFill(0xff1a1a1a);
const juce::Colour soloLetter(0xff0c2a16);

size_t index(int i)
{
    return static_cast<size_t>(i);
}

float valueAt(const std::vector<float>& values, int i)
{
    return i >= 0 && index(i) < values.size() ? values[index(i)] : 0.0f;
}

bool flagAt(const std::vector<bool>& flags, int i)
{
    return i >= 0 && index(i) < flags.size() && flags[index(i)];
}

void drawMuteSoloButton(juce::Graphics& g, juce::Rectangle<int> box, bool isMute, bool on)
{
    const auto area = box.toFloat();

    if (on)
    {
        g.setColour(juce::Colour(isMute ? Palette::red : Palette::green));
        g.fillRoundedRectangle(area, 3.0f);
    }
    else
    {
        g.setColour(buttonOffFill);
        g.fillRoundedRectangle(area, 3.0f);
        g.setColour(juce::Colour(Palette::outline));
        g.drawRoundedRectangle(area.reduced(0.5f), 3.0f, 1.0f);
    }

    g.setColour(on ? (isMute ? juce::Colours::white : soloLetter) : juce::Colour(Palette::label));
    g.setFont(uiFont(11.5f, juce::Font::bold));
    g.drawText(isMute ? "M" : "S", box, juce::Justification::centred, false);
}

void drawBox(juce::Graphics& g, juce::Rectangle<int> box, juce::Colour fill)
{
    g.setColour(fill);
    g.fillRoundedRectangle(box.toFloat(), 6.0f);
    g.setColour(juce::Colour(Palette::outline));
    g.drawRoundedRectangle(box.toFloat().reduced(0.5f), 6.0f, 1.0f);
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

float NodeCanvas::meterUnit(float level)
{
    if (level <= 0.0f)
        return 0.0f;

    const auto db = std::max(-60.0f, 20.0f * std::log10(level));
    return juce::jlimit(0.0f, 1.0f, (db + 60.0f) / 60.0f);
}

juce::Colour NodeCanvas::meterColour(float level)
{
    if (level >= 0.99f)
        return juce::Colour(Palette::red);
    if (level >= 0.5f)
        return meterYellow;
    return juce::Colour(Palette::green);
}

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
    routing = current != nullptr ? *current : Routing{};
    trimRouting(routing, ports);

    resizeButtons(muteInButtons, soloInButtons, ports.numVstIn, true);
    resizeButtons(muteOutButtons, soloOutButtons, ports.numVstOut, false);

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
    const auto parentWidth = getParentComponent() != nullptr ? getParentComponent()->getWidth() : 0;
    const auto width = std::max(NodeGeometry::minimumWidth, parentWidth);
    const auto height = NodeGeometry::canvasHeightFor(tallestPanel(), ports);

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
    return column >= 0 && column < 4 ? valueAt(levels[index(column)], port) : 0.0f;
}

float NodeCanvas::getHold(int column, int port) const
{
    return column >= 0 && column < 4 ? valueAt(holds[index(column)], port) : 0.0f;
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
            const auto before = shown(levels[kind][i], holds[kind][i]);
            const auto peak = getMeter(static_cast<int>(kind), static_cast<int>(i));
            levels[kind][i] = std::max(levels[kind][i] * levelFall, peak);
            holds[kind][i] = std::max(holds[kind][i] * holdFall, levels[kind][i]);

            // Only the meters whose picture changed are painted again: with many ports, repainting the
            // whole canvas at the meters' rate costs more than the plug-in under test.
            const auto column = static_cast<int>(kind);
            const auto port = static_cast<int>(i);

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

            auto& flags = onMute ? mute : solo;
            flags[index(channel)] = !flags[index(channel)];

            if (onMuteSolo)
                onMuteSolo(isIn, channel, mute[index(channel)], solo[index(channel)]);

            repaint();
            return true;
        }
    }

    return false;
}

NodeCanvas::Hit NodeCanvas::outputDotAt(juce::Point<int> position, float radius) const
{
    const auto layout = geometry();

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

NodeCanvas::Selection NodeCanvas::connectionAt(juce::Point<float> position) const
{
    const auto layout = geometry();

    // Distances are taken to the segments of the flattened curve, so a long, nearly straight curve is hit
    // along its whole length and not only near the points the flattening happens to keep.
    const auto isNear = [&](juce::Point<int> from, juce::Point<int> to)
    {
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
    grabKeyboardFocus();

    const auto position = event.getEventRelativeTo(this).getPosition();
    const auto rightButton = event.mods.isRightButtonDown();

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
                side[index(hit.port)].clear();
                repaint();
                publish();
                return;
            }
        }
    }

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

    dragging = false;
    repaint();
}

bool NodeCanvas::keyPressed(const juce::KeyPress& key)
{
    if (key != juce::KeyPress::deleteKey && key != juce::KeyPress::backspaceKey)
        return false;

    deleteSelectedConnection();
    return true;
}

void NodeCanvas::resized()
{
    if (onLayout)
        onLayout();

    repaint();
}

void NodeCanvas::parentSizeChanged()
{
    updateCanvasSize();
}

bool NodeCanvas::takesPart(int column, int port) const
{
    switch (column)
    {
    case NodeGeometry::sourceColumn:
        return feedsAnything(routing.vstInSources, port);
    case NodeGeometry::vstInColumn:
        return isFed(routing.vstInSources, port);
    case NodeGeometry::vstOutColumn:
        return feedsAnything(routing.deviceOutSources, port);
    default:
        return isFed(routing.deviceOutSources, port);
    }
}

void NodeCanvas::paint(juce::Graphics& g)
{
    const auto layout = geometry();

    g.fillAll(background);
    g.setColour(juce::Colour(Palette::outline));
    g.fillRect(NodeGeometry::margin, 7, getWidth() - 2 * NodeGeometry::margin, 1);

    if (layout.panelHeight > 0)
        g.fillRect(NodeGeometry::margin, layout.panelHeight + 28, getWidth() - 2 * NodeGeometry::margin, 1);

    paintPanels(g, layout);
    paintNodes(g, layout);
    paintPorts(g, layout);
    paintConnections(g, layout);

    if (dragging)
    {
        g.setColour(juce::Colour(Palette::orange));
        g.strokePath(connectionCurve(layout.dot(dragColumn, dragPort).toFloat(), dragPosition.toFloat()),
                     juce::PathStrokeType(3.0f));
    }
}

void NodeCanvas::paintPanels(juce::Graphics& g, const NodeGeometry& layout) const
{
    if (!getPanelHeight)
        return;

    for (int column = 0; column < 3; ++column)
    {
        if (getPanelHeight(column) <= 0)
            continue;

        const auto area = layout.panel(column);
        drawBox(g, area, panelFill);

        if (getPanelTitle)
        {
            g.setColour(juce::Colour(Palette::heading));
            g.setFont(uiFont(12.5f, juce::Font::bold));
            g.drawText(getPanelTitle(column), area.getX() + 10, 19, area.getWidth() - 20, 18,
                       juce::Justification::centredLeft, true);
        }
    }
}

void NodeCanvas::paintNodes(juce::Graphics& g, const NodeGeometry& layout) const
{
    const juce::Rectangle<int> nodes[] = {layout.sourceNode(), layout.vstNode(), layout.deviceNode()};
    const juce::String titles[] = {getSourceTitle ? getSourceTitle() : tr("Test source"),
                                   getVstTitle ? getVstTitle() : tr("VST"),
                                   getOutputTitle ? getOutputTitle() : tr("Device OUT")};

    for (int n = 0; n < 3; ++n)
    {
        const auto node = nodes[n];
        drawBox(g, node, nodeFill);

        g.setColour(n == 1 ? vstHeader : otherHeader);
        g.fillRoundedRectangle(node.withHeight(NodeGeometry::headerHeight).toFloat().reduced(1.0f), 6.0f);

        const auto titleWidth = node.getWidth() - 20 - (n == 1 ? 166 : 0);
        g.setColour(juce::Colour(Palette::text));
        g.setFont(uiFont(13.0f, juce::Font::bold));
        g.drawFittedText(titles[n], node.getX() + 10, node.getY() + 2, titleWidth, 26,
                         juce::Justification::centredLeft, 1);
    }

    paintLegend(g, layout.vstNode());
}

void NodeCanvas::paintLegend(juce::Graphics& g, juce::Rectangle<int> vstNode) const
{
    auto band = vstNode.removeFromBottom(50).reduced(10, 0);
    band.removeFromTop(4);
    auto row = band.removeFromTop(20);

    const auto legendEntry = [&](bool isMute, const juce::String& text)
    {
        drawMuteSoloButton(g, row.removeFromLeft(NodeGeometry::buttonSize).withSizeKeepingCentre(18, 18),
                           isMute, true);
        row.removeFromLeft(6);
        g.setColour(juce::Colour(Palette::label));
        g.setFont(uiFont(11.0f));
        const auto width = std::min(110, g.getCurrentFont().getStringWidth(text) + 2);
        g.drawText(text, row.removeFromLeft(width), juce::Justification::centredLeft, true);
        row.removeFromLeft(12);
    };

    legendEntry(true, tr("Mute (red = on)"));
    legendEntry(false, tr("Solo (green = on)"));

    g.setColour(juce::Colour(Palette::label));
    g.setFont(uiFont(10.5f));
    g.drawFittedText(tr("If any Solo is on, the channels without Solo are silent. IN = before the plug-in, "
                        "OUT = before the "
                        "device."),
                     band, juce::Justification::topLeft, 2, 0.9f);
}

void NodeCanvas::paintPorts(juce::Graphics& g, const NodeGeometry& layout) const
{
    const juce::StringArray* names[] = {&ports.sourceNames, &ports.vstInNames, &ports.vstOutNames,
                                        &ports.deviceOutNames};
    const juce::Justification nameJustification[] = {
        juce::Justification::centredRight, juce::Justification::centredLeft,
        juce::Justification::centredRight, juce::Justification::centredLeft};

    for (int column = 0; column < 4; ++column)
    {
        for (int port = 0; port < layout.portCount(column); ++port)
        {
            const auto dot = layout.dot(column, port);
            const auto meter = layout.meterBox(column, dot);
            const auto level = getLevel(column, port);

            g.setColour(meterBackground);
            g.fillRect(meter);
            g.setColour(meterColour(level));
            g.fillRect(meter.withWidth(juce::roundToInt(meterUnit(level) * NodeGeometry::meterWidth)));
            g.setColour(juce::Colour(Palette::text));
            g.fillRect(meter.getX() +
                           juce::roundToInt(meterUnit(getHold(column, port)) * NodeGeometry::meterWidth),
                       meter.getY(), 2, meter.getHeight());

            g.setFont(uiFont(12.0f));
            g.drawText((*names[column])[port], layout.nameBox(column, dot), nameJustification[column], true);

            if (column == NodeGeometry::vstInColumn || column == NodeGeometry::vstOutColumn)
            {
                const auto isIn = column == NodeGeometry::vstInColumn;
                drawMuteSoloButton(g, layout.muteBox(column, dot), true, isMuted(isIn, port));
                drawMuteSoloButton(g, layout.soloBox(column, dot), false, isSoloed(isIn, port));
            }

            const auto circle = juce::Rectangle<float>(NodeGeometry::dotDiameter, NodeGeometry::dotDiameter)
                                    .withCentre(dot.toFloat());
            g.setColour(juce::Colour(takesPart(column, port) ? Palette::blue : Palette::label));
            g.fillEllipse(circle);
            g.setColour(background);
            g.drawEllipse(circle, 1.5f);
        }
    }
}

void NodeCanvas::paintConnections(juce::Graphics& g, const NodeGeometry& layout) const
{
    const auto drawSide = [&](const RoutingSide& side, int fromColumn, int toColumn, int kind)
    {
        for (size_t target = 0; target < side.size(); ++target)
        {
            for (const auto origin : side[target])
            {
                const auto curve = connectionCurve(layout.dot(fromColumn, origin).toFloat(),
                                                   layout.dot(toColumn, static_cast<int>(target)).toFloat());
                const auto selected = selection.kind == kind && selection.value == origin &&
                                      selection.port == static_cast<int>(target);

                if (selected)
                    g.setColour(juce::Colour(Palette::orange));
                else
                    g.setColour(juce::Colour(Palette::blue)
                                    .withAlpha(0.35f + 0.6f * meterUnit(getLevel(fromColumn, origin))));

                g.strokePath(curve, juce::PathStrokeType(selected ? 3.0f : 2.0f));
            }
        }
    };

    drawSide(routing.vstInSources, NodeGeometry::sourceColumn, NodeGeometry::vstInColumn, sourceToVstIn);
    drawSide(routing.deviceOutSources, NodeGeometry::vstOutColumn, NodeGeometry::deviceColumn,
             vstOutToDevice);
}
