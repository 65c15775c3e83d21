/*
 * Draws the canvas in layers. First come the background and separator lines, then the titled
 * panels, then the three node boxes with their headers and the legend. Each port's meter, name,
 * buttons and dot follow, then the connection curves, and last the curve being dragged, so curves
 * lie over the dots. Every position comes from the NodeGeometry for the current size. meterUnit
 * and meterColour turn a linear peak into bar length and colour; updateMeters uses the same two
 * functions, so its change test matches what is drawn here. A dot is blue when its port takes part
 * in the routing, else label-coloured.
 */
#include "audiotest/NodeCanvas.h"

#include "audiotest/RoutingEdits.h"
#include "look/LanguageTable.h"
#include "look/Palette.h"

#include <cmath>

namespace
{
const juce::Colour background(Palette::background);
const juce::Colour panelFill(0xff222222);
const juce::Colour nodeFill(0xff262626);
const juce::Colour vstHeader(0xff2f4f7a);
const juce::Colour otherHeader(0xff3a3a3a);
const juce::Colour meterBackground(0xff111111);
const juce::Colour meterYellow(0xffe8d84a);
const juce::Colour buttonOffFill(0xff1a1a1a);
const juce::Colour soloLetter(0xff0c2a16);

// An on mute button is red and an on solo button green; off buttons are a dark outlined box. The
// letter colour is chosen per state to stand out on its fill.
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

// Maps a linear peak to a 0..1 bar length on a 60 dB scale. For example, 1.0 is 0 dB and gives 1;
// 0.5 is about -6 dB and gives about 0.9; 0.001 is -60 dB and gives 0. Levels above 1 clamp to 1.
float NodeCanvas::meterUnit(float level)
{
    // Zero and negative levels return before log10, which would give minus infinity or NaN.
    if (level <= 0.0f)
        return 0.0f;

    const auto db = std::max(-60.0f, 20.0f * std::log10(level));
    return juce::jlimit(0.0f, 1.0f, (db + 60.0f) / 60.0f);
}

// The thresholds apply to the linear level, not the bar length. A level of 0.5 turns yellow while
// its bar is already about 90% long.
juce::Colour NodeCanvas::meterColour(float level)
{
    if (level >= 0.99f)
        return juce::Colour(Palette::red);
    if (level >= 0.5f)
        return meterYellow;
    return juce::Colour(Palette::green);
}

// Sources and VST OUT channels are origins, so they take part when they feed anything. VST IN
// channels and device outputs are targets, so they take part when fed. Any column past VST OUT
// falls to the device rule.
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
    // The first separator spans the canvas between the margins at y 7. A second one is drawn under
    // the panel band, only when panels exist.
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
        // Panels whose requested height is not positive are skipped. layout.panel gives every
        // drawn panel the tallest height, so all panels share one bottom edge.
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
    // Both arrays are indexed by node: source, plug-in, device. Each title falls back to a
    // translated default when its callback is empty.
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

        // The title box on the plug-in node is 166 px narrower than on the others. drawFittedText
        // keeps a long title to one line inside that box.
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
    // The legend takes the node's bottom 50 px, inset 10 px at each side. After a 4 px gap, a 20
    // px row holds the two sample buttons with their labels; the rest of the band holds the
    // explanation in up to two lines.
    auto band = vstNode.removeFromBottom(50).reduced(10, 0);
    band.removeFromTop(4);
    auto row = band.removeFromTop(20);

    const auto legendEntry = [&](bool isMute, const juce::String& text)
    {
        // Samples are drawn in the on state so they show the colours their labels name.
        drawMuteSoloButton(g, row.removeFromLeft(NodeGeometry::buttonSize).withSizeKeepingCentre(18, 18),
                           isMute, true);
        row.removeFromLeft(6);
        g.setColour(juce::Colour(Palette::label));
        g.setFont(uiFont(11.0f));
        // Each label is capped at 110 px, so a long translation is truncated instead of pushing
        // the second entry along.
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
    // Names of sources and VST OUT channels sit left of their dot and are right-justified toward
    // it. Names of VST IN channels and device outputs sit right of it and are left-justified.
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
            // The 2 px hold mark starts at the hold's bar length, so a hold of 1.0 places it just
            // past the meter box's right edge.
            g.fillRect(meter.getX() +
                           juce::roundToInt(meterUnit(getHold(column, port)) * NodeGeometry::meterWidth),
                       meter.getY(), 2, meter.getHeight());

            g.setFont(uiFont(12.0f));
            // A StringArray index past its end yields an empty string, so a port without a name
            // draws no text.
            g.drawText((*names[column])[port], layout.nameBox(column, dot), nameJustification[column], true);

            // Buttons appear only on the plug-in's two columns, the same ones toggleMuteSolo
            // tests.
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
    // Draws every connection of one routing side, from the origin dot in fromColumn to the target
    // dot in toColumn. kind is the Selection kind of that side, used to recognise the selected
    // curve.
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
