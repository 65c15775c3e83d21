/*
 * Tests NodeCanvas apart from the rest of the tab. CanvasUnderTest wraps a canvas whose
 * onRoutingChanged and onMuteSolo callbacks are recorded into vectors, so each test compares what
 * the canvas published against expected lists. Mouse gestures go straight into mouseDown,
 * mouseDrag and mouseUp as hand-made events, and keys into keyPressed, so no window is needed.
 * Each routing list is indexed by input port and holds the output ports feeding it. Geometry is
 * checked against fixed pixel values, and the meters against the painted image.
 */
#include "audiotest/NodeCanvas.h"

#include "audiotest/RoutingEdits.h"
#include "look/Palette.h"
#include "support/ImageChecks.h"

#include <gtest/gtest.h>

// The node canvas on its own: geometry, the default patch, the mouse and keyboard gestures that edit the
// routing, the mute / solo buttons, port changes and the meters as painted.

namespace
{
using Lists = std::vector<std::vector<int>>;

// A single source is named "Gen", several become "Ch 1", "Ch 2" and so on. Plug-in ports are
// numbered from 1, and device outputs become "Out 1" and up.
NodePorts portsOf(int sources, int vstIn, int vstOut, int deviceOut)
{
    NodePorts ports;
    ports.numSources = sources;
    ports.numVstIn = vstIn;
    ports.numVstOut = vstOut;
    ports.numDeviceOut = deviceOut;

    for (int i = 0; i < sources; ++i)
        ports.sourceNames.add(sources == 1 ? "Gen" : "Ch " + juce::String(i + 1));
    for (int i = 0; i < vstIn; ++i)
        ports.vstInNames.add(juce::String(i + 1));
    for (int i = 0; i < vstOut; ++i)
        ports.vstOutNames.add(juce::String(i + 1));
    for (int i = 0; i < deviceOut; ++i)
        ports.deviceOutNames.add("Out " + juce::String(i + 1));

    return ports;
}

// One onMuteSolo report. isIn is true for the VST IN column and false for VST OUT, as the button
// test shows.
struct MuteSoloCall
{
    bool isIn;
    int channel;
    bool mute, solo;

    // Field-wise equality lets whole recorded vectors be compared with EXPECT_EQ.
    bool operator==(const MuteSoloCall& other) const
    {
        return isIn == other.isIn && channel == other.channel && mute == other.mute && solo == other.solo;
    }
};

/** A canvas of the tab's width with the tab's panels, recording what it publishes. */
struct CanvasUnderTest
{
    NodeCanvas canvas;
    // Every routing handed to onRoutingChanged, in order.
    std::vector<Routing> published;
    std::vector<MuteSoloCall> muteSolo;

    // The width of 1022 is the tab's. Column 1's panel is 222 high and the others 194, so the
    // tallest panel is 222. Ports set with a null routing start with every input list empty.
    explicit CanvasUnderTest(const NodePorts& ports, int width = 1022)
    {
        canvas.getPanelHeight = [](int column) { return column == 1 ? 222 : 194; };
        canvas.onRoutingChanged = [this](const Routing& routing) { published.push_back(routing); };
        canvas.onMuteSolo = [this](bool isIn, int channel, bool mute, bool solo) {
            muteSolo.push_back({isIn, channel, mute, solo});
        };
        canvas.setSize(width, 800);
        canvas.setPorts(ports, nullptr);
    }

    juce::Point<int> dot(int column, int port) const { return canvas.geometry().dot(column, port); }

    // The canvas is both the event and the original component, and event and press share one time
    // with a click count of 1. downAt becomes the press position, so drag events keep their start
    // point.
    juce::MouseEvent event(juce::Point<int> at, juce::Point<int> downAt, bool right, bool dragged)
    {
        const auto mods =
            right ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier;
        const auto now = juce::Time::getCurrentTime();
        return {juce::Desktop::getInstance().getMainMouseSource(),
                at.toFloat(),
                juce::ModifierKeys(mods),
                juce::MouseInputSource::defaultPressure,
                juce::MouseInputSource::defaultOrientation,
                juce::MouseInputSource::defaultRotation,
                juce::MouseInputSource::defaultTiltX,
                juce::MouseInputSource::defaultTiltY,
                &canvas,
                &canvas,
                now,
                downAt.toFloat(),
                now,
                1,
                dragged};
    }

    void click(juce::Point<int> at, bool right = false)
    {
        canvas.mouseDown(event(at, at, right, false));
        canvas.mouseUp(event(at, at, right, false));
    }

    // A press, one drag event halfway, one at the end, then the release at the end point.
    void drag(juce::Point<int> from, juce::Point<int> to)
    {
        canvas.mouseDown(event(from, from, false, false));
        canvas.mouseDrag(event(from + (to - from) / 2, from, false, true));
        canvas.mouseDrag(event(to, from, false, true));
        canvas.mouseUp(event(to, from, false, true));
    }

    /** A point on the curve of a connection, a third of the way along. */
    juce::Point<int> onCurve(int fromColumn, int from, int toColumn, int to) const
    {
        // The curve is built by the same connectionCurve as the canvas draws. A third of the way
        // is away from both dots, so the click lands on the curve and not on a port.
        const auto curve = connectionCurve(dot(fromColumn, from).toFloat(), dot(toColumn, to).toFloat());
        return curve.getPointAlongPath(curve.getLength() / 3.0f).roundToInt();
    }
};

// Short names for the four column indices.
constexpr int src = NodeGeometry::sourceColumn;
constexpr int vstIn = NodeGeometry::vstInColumn;
constexpr int vstOut = NodeGeometry::vstOutColumn;
constexpr int device = NodeGeometry::deviceColumn;
} // namespace

TEST(NodeCanvasGeometry, GapAndNodesFollowTheWidth)
{
    struct Case
    {
        int parentWidth, canvasWidth, gap, deviceRight;
    };

    // The canvas never gets narrower than 1022, which is why a parent of 800 still gives 1022.
    // Wider parents widen the gap: 1202 gives 150 and 1500 gives 299, with the device node 16
    // pixels from the right edge each time.
    for (const auto& c : {Case{800, 1022, 60, 1006}, Case{1022, 1022, 60, 1006}, Case{1202, 1202, 150, 1186},
                          Case{1500, 1500, 299, 1484}})
    {
        SCOPED_TRACE(c.parentWidth);
        juce::Component parent;
        parent.setSize(c.parentWidth, 600);
        NodeCanvas canvas;
        // The test never sizes the canvas itself. Its width comes from the parent it is added to.
        parent.addChildComponent(canvas);
        canvas.setPorts(portsOf(1, 2, 2, 2), nullptr);

        EXPECT_EQ(canvas.getWidth(), c.canvasWidth);
        const auto layout = canvas.geometry();
        EXPECT_EQ(layout.gap, c.gap);
        EXPECT_EQ(layout.deviceNode().getRight(), c.deviceRight);
        EXPECT_EQ(canvas.getWidth() - layout.deviceNode().getRight(), 16);
    }
}

TEST(NodeCanvasGeometry, HeightMakesRoomForPanelsNodesAndTheButtonsUnderThePlugin)
{
    // No panels: the tallest column term plus 32; with the tab's panels (222) another 222 + 24.
    EXPECT_EQ(NodeGeometry::canvasHeightFor(0, portsOf(1, 2, 2, 2)), 2 * 24 + 130 + 32);
    EXPECT_EQ(NodeGeometry::canvasHeightFor(222, portsOf(1, 2, 2, 2)), 2 * 24 + 130 + 32 + 246);
    EXPECT_EQ(NodeGeometry::canvasHeightFor(0, portsOf(12, 2, 2, 2)), 12 * 24 + 46 + 32);
    // With no ports the plug-in column still counts one row of 24.
    EXPECT_EQ(NodeGeometry::canvasHeightFor(0, portsOf(0, 0, 0, 0)), 24 + 130 + 32);

    // With panels 222 high, nodes start at 16 + 222 + 24 = 262. Six plug-in outputs make the
    // plug-in node 6 × 24 + 96 = 240 high.
    const auto layout = NodeGeometry::compute(1022, 222, portsOf(2, 2, 6, 2));
    EXPECT_EQ(layout.nodeTop, 262);
    EXPECT_EQ(layout.vstNode(), juce::Rectangle<int>(336, 262, 360, 6 * 24 + 96));
    // VST OUT dot 3 sits on the node's right edge (336 + 360 = 696), at nodeTop + 50 + 3 × 24.
    EXPECT_EQ(layout.dot(vstOut, 3), juce::Point<int>(696, 262 + 50 + 72));
    // Panel 2's right edge, 756 + 250 = 1006, lines up with the device node's right edge.
    EXPECT_EQ(layout.panel(2), juce::Rectangle<int>(756, 16, 250, 222));
}

TEST(NodeCanvasRouting, ConnectOneToOnePatchesByPortCounts)
{
    struct Case
    {
        const char* what;
        NodePorts ports;
        Lists vstIn, deviceOut;
    };

    // A lone source feeds every plug-in input. Otherwise input i takes source i and device output
    // j takes plug-in output j where that port exists, with no wrapping. So two sources on four
    // inputs leave inputs 2 and 3 empty.
    const Case cases[] = {
        {"stereo source into a mono input", portsOf(2, 1, 1, 2), {{0}}, {{0}, {}}},
        {"Gen into a stereo plug-in", portsOf(1, 2, 2, 2), {{0}, {0}}, {{0}, {1}}},
        {"two sources into four inputs", portsOf(2, 4, 4, 2), {{0}, {1}, {}, {}}, {{0}, {1}}},
        {"no plug-in input", portsOf(2, 0, 2, 8), {}, {{0}, {1}, {}, {}, {}, {}, {}, {}}},
        {"six outputs on two device outputs",
         portsOf(6, 6, 6, 2),
         {{0}, {1}, {2}, {3}, {4}, {5}},
         {{0}, {1}}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CanvasUnderTest t(c.ports);
        t.canvas.connectOneToOne();
        // One connectOneToOne publishes exactly once.
        ASSERT_EQ(t.published.size(), 1u);
        EXPECT_EQ(t.published.back().vstInSources, c.vstIn);
        EXPECT_EQ(t.published.back().deviceOutSources, c.deviceOut);
    }
}

TEST(NodeCanvasGestures, DraggingFromAnOutputDotToAnInputDotConnects)
{
    CanvasUnderTest t(portsOf(2, 2, 2, 2));

    t.drag(t.dot(src, 1), t.dot(vstIn, 0) + juce::Point<int>(5, 8)); // within 14 pixels of the dot
    ASSERT_EQ(t.published.size(), 1u);
    EXPECT_EQ(t.published.back().vstInSources, (Lists{{1}, {}}));

    // A connection already present is not added twice, but the routing is still published.
    t.drag(t.dot(src, 1), t.dot(vstIn, 0)); // the same again: nothing added, published all the same
    ASSERT_EQ(t.published.size(), 2u);
    EXPECT_EQ(t.published.back().vstInSources, (Lists{{1}, {}}));

    t.drag(t.dot(vstOut, 1), t.dot(device, 0));
    EXPECT_EQ(t.canvas.getRouting().deviceOutSources, (Lists{{1}, {}}));
    EXPECT_EQ(t.published.size(), 3u);
}

TEST(NodeCanvasGestures, DropsOutsideATargetOfTheRightColumnConnectNothing)
{
    CanvasUnderTest t(portsOf(1, 2, 2, 2));

    t.drag(t.dot(src, 0), t.dot(device, 0));                          // "Gen" on a device output
    t.drag(t.dot(src, 0), t.dot(vstIn, 1) + juce::Point<int>(0, 15)); // just too far from the dot
    t.drag(t.dot(vstOut, 0), t.dot(vstIn, 0));                        // a VST OUT onto a VST IN
    t.drag(t.dot(vstIn, 0), t.dot(vstIn, 1));                         // from an input dot: no drag at all

    // None of the four gestures publishes anything.
    EXPECT_TRUE(t.published.empty());
    EXPECT_EQ(t.canvas.getRouting().vstInSources, (Lists{{}, {}}));
    EXPECT_EQ(t.canvas.getRouting().deviceOutSources, (Lists{{}, {}}));
}

TEST(NodeCanvasGestures, RightClicksDisconnectDotsAndCurves)
{
    CanvasUnderTest t(portsOf(2, 2, 2, 3));
    auto full = std::make_shared<Routing>();
    // Input 0 is fed by sources 0 and 1, and input 1 by source 1. The device outputs take plug-in
    // outputs {0, 1}, {1} and {0}.
    full->vstInSources = {{0, 1}, {1}};
    full->deviceOutSources = {{0, 1}, {1}, {0}};
    t.canvas.setPorts(portsOf(2, 2, 2, 3), full);

    t.click(t.dot(vstOut, 1), true); // a VST OUT leaves every device output
    EXPECT_EQ(t.published.back().deviceOutSources, (Lists{{0}, {}, {0}}));

    t.click(t.dot(src, 1), true); // a source leaves every VST IN
    EXPECT_EQ(t.published.back().vstInSources, (Lists{{0}, {}}));

    t.click(t.dot(device, 2), true); // an input dot loses its whole list
    EXPECT_EQ(t.published.back().deviceOutSources, (Lists{{0}, {}, {}}));

    // A right click on a curve removes the src 0 to VST IN 0 link without selecting it.
    t.click(t.onCurve(src, 0, vstIn, 0), true); // a curve is deleted at once
    EXPECT_EQ(t.published.back().vstInSources, (Lists{{}, {}}));
    EXPECT_EQ(t.canvas.getSelection().kind, NodeCanvas::noSelection);
    // Each of the four right clicks published once.
    EXPECT_EQ(t.published.size(), 4u);
}

TEST(NodeCanvasGestures, ASelectedCurveGoesWithDeleteOrBackspace)
{
    CanvasUnderTest t(portsOf(2, 2, 2, 2));
    t.canvas.connectOneToOne();

    // For a curve from VST OUT 1 to device output 1, both value and port read 1.
    t.click(t.onCurve(vstOut, 1, device, 1));
    const auto selection = t.canvas.getSelection();
    EXPECT_EQ(selection.kind, NodeCanvas::vstOutToDevice);
    EXPECT_EQ(selection.value, 1);
    EXPECT_EQ(selection.port, 1);

    // Keys other than delete and backspace return false, so they stay unhandled.
    EXPECT_FALSE(t.canvas.keyPressed(juce::KeyPress('a')));
    EXPECT_TRUE(t.canvas.keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    // Removing VST OUT 1 from device output 1 leaves {{0}, {}}.
    EXPECT_EQ(t.published.back().deviceOutSources, (Lists{{0}, {}}));

    t.click(t.onCurve(src, 0, vstIn, 0));
    EXPECT_EQ(t.canvas.getSelection().kind, NodeCanvas::sourceToVstIn);
    // Low on the 800-high canvas, away from nodes and curves.
    t.click({20, 780}); // empty canvas: the selection goes
    EXPECT_EQ(t.canvas.getSelection().kind, NodeCanvas::noSelection);

    t.click(t.onCurve(src, 1, vstIn, 1));
    EXPECT_TRUE(t.canvas.keyPressed(juce::KeyPress(juce::KeyPress::backspaceKey)));
    EXPECT_EQ(t.published.back().vstInSources, (Lists{{0}, {}}));

    // Delete with nothing selected still publishes (the routing is unchanged).
    const auto before = t.published.size();
    EXPECT_TRUE(t.canvas.keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    EXPECT_EQ(t.published.size(), before + 1);
}

TEST(NodeCanvasButtons, MuteAndSoloButtonsToggleAndReportBothFlags)
{
    CanvasUnderTest t(portsOf(2, 2, 2, 2));
    const auto layout = t.canvas.geometry();

    // The calls toggle mute, then solo, on VST IN 1, then solo VST OUT 0, then clear the mute on
    // VST IN 1. Every report carries both flags of its channel.
    t.click(layout.muteBox(vstIn, t.dot(vstIn, 1)).getCentre());
    t.click(layout.soloBox(vstIn, t.dot(vstIn, 1)).getCentre());
    t.click(layout.soloBox(vstOut, t.dot(vstOut, 0)).getCentre());
    t.click(layout.muteBox(vstIn, t.dot(vstIn, 1)).getCentre());
    t.click(layout.muteBox(vstIn, t.dot(vstIn, 1)).getCentre(), true); // right button: no toggle

    const std::vector<MuteSoloCall> expected{
        {true, 1, true, false}, {true, 1, true, true}, {false, 0, false, true}, {true, 1, false, true}};
    EXPECT_EQ(t.muteSolo, expected);
    EXPECT_TRUE(t.canvas.isSoloed(true, 1));
    EXPECT_FALSE(t.canvas.isMuted(true, 1));
    // Mute and solo never go through onRoutingChanged.
    EXPECT_TRUE(t.published.empty());
}

TEST(NodeCanvasPorts, SetPortsTrimsTheRoutingAndReleasesButtonsOfChannelsThatAreGone)
{
    CanvasUnderTest t(portsOf(2, 4, 4, 2));
    // Solo on VST IN 1 is set first, and only the releases after setPorts are recorded.
    t.click(t.canvas.geometry().soloBox(vstIn, t.dot(vstIn, 1)).getCentre());
    t.muteSolo.clear();

    auto current = std::make_shared<Routing>();
    // Source 5 and plug-in outputs 2 and 3 will not exist under the new ports.
    current->vstInSources = {{0, 5}, {1}, {0}, {1}};
    current->deviceOutSources = {{3}, {0, 1}};
    t.canvas.setPorts(portsOf(2, 1, 2, 2), current);

    // Every dropped channel is released with both flags false, whether set or not: VST IN 1 to 3,
    // then VST OUT 2 and 3.
    const std::vector<MuteSoloCall> released{{true, 1, false, false},
                                             {true, 2, false, false},
                                             {true, 3, false, false},
                                             {false, 2, false, false},
                                             {false, 3, false, false}};
    EXPECT_EQ(t.muteSolo, released);
    // Only input 0's list is kept, without the missing source 5. Device output 0 loses output 3,
    // and device output 1 keeps {0, 1}.
    EXPECT_EQ(t.canvas.getRouting().vstInSources, (Lists{{0}}));
    EXPECT_EQ(t.canvas.getRouting().deviceOutSources, (Lists{{}, {0, 1}}));
    EXPECT_TRUE(t.published.empty()); // the tab decides whether to publish
    EXPECT_FALSE(t.canvas.isSoloed(true, 1));
}

TEST(NodeCanvasMeters, LevelsFallAndHoldsDecay)
{
    CanvasUnderTest t(portsOf(1, 2, 2, 2));
    float peak = 0.8f;
    // Only kind 2, channel 1 reports a peak, which the canvas shows as VST OUT port 1.
    t.canvas.getMeter = [&peak](int kind, int channel) { return kind == 2 && channel == 1 ? peak : 0.0f; };

    t.canvas.updateMeters();
    // The level jumps straight to a new peak.
    EXPECT_FLOAT_EQ(t.canvas.getLevel(vstOut, 1), 0.8f);
    peak = 0.0f;
    t.canvas.updateMeters();
    // With no input, the level falls by 0.82 per update (0.8 → 0.656), while the hold falls more
    // slowly by 0.985 (0.8 → 0.788).
    EXPECT_FLOAT_EQ(t.canvas.getLevel(vstOut, 1), 0.8f * 0.82f);
    EXPECT_FLOAT_EQ(t.canvas.getHold(vstOut, 1), 0.8f * 0.985f);
    EXPECT_FLOAT_EQ(t.canvas.getLevel(vstOut, 0), 0.0f);

    // The four values fit 1 + 20·log10(x) / 60 held at 0 or above. For 0.5: 20·log10(0.5) ≈ −6.02,
    // and 1 − 6.02 / 60 ≈ 0.8997. 0.001 is −60 dB, so it gives 0.
    EXPECT_FLOAT_EQ(NodeCanvas::meterUnit(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(NodeCanvas::meterUnit(0.001f), 0.0f);
    EXPECT_FLOAT_EQ(NodeCanvas::meterUnit(0.0f), 0.0f);
    EXPECT_NEAR(NodeCanvas::meterUnit(0.5f), 0.8997f, 1e-3);
}

TEST(NodeCanvasMeters, PaintsBarsInTheColourOfTheirLevel)
{
    struct Case
    {
        float level;
        juce::uint32 colour;
        int barPixels;
    };

    // The bar lengths fit meterUnit times 56 pixels: 0.8997 × 56 ≈ 50, 1.0 gives 56, and 0.1 (−20
    // dB, unit ≈ 0.667) gives about 37.
    for (const auto& c :
         {Case{0.5f, 0xffe8d84a, 50}, Case{1.0f, Palette::red, 56}, Case{0.1f, Palette::green, 37}})
    {
        SCOPED_TRACE(c.level);
        CanvasUnderTest t(portsOf(1, 2, 2, 2));
        t.canvas.getMeter = [&c](int kind, int channel)
        { return kind == 2 && channel == 0 ? c.level : 0.0f; };
        t.canvas.updateMeters();

        const auto image = renderComponent(t.canvas, 1022, 800);
        const auto box = t.canvas.geometry().meterBox(vstOut, t.dot(vstOut, 0));
        const auto y = box.getCentreY();
        auto bar = 0;
        // Counts pixels from the box's left edge along its middle row while they stay within
        // distance 2 of the expected colour.
        while (bar < box.getWidth() &&
               colourDistance(image.getPixelAt(box.getX() + bar, y), juce::Colour(c.colour)) <= 2)
            ++bar;

        // One pixel of slack for rounding at the bar's end.
        EXPECT_NEAR(bar, c.barPixels, 1);
        // The hold mark sits where the bar ends (the bar is all there is so far).
        EXPECT_LE(closestPixel(image, {box.getX() + c.barPixels - 2, box.getY(), 5, box.getHeight()},
                               juce::Colour(Palette::text)),
                  2);
    }
}
