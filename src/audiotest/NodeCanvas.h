#pragma once
#include "audiotest/NodeGeometry.h"
#include "engine/NodePorts.h"
#include "engine/Routing.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

/** The patch bay of the Audio Test tab: the test source, the plug-in and the device outputs side by side, one
    dot per channel, a curve per connection, a peak meter and a name per port, mute and solo buttons on the
    plug-in's channels, and three titled panels above the nodes in which the tab places its controls.

    It is a view of the ports and routing the tab gives it (`setPorts`) plus the gestures that edit its own
   copy of the routing; every edit is reported through `onRoutingChanged`. It knows nothing of the engine.
   Message thread only; its timer (30 Hz) pulls the meters through `getMeter`. */
class NodeCanvas : public juce::Component, private juce::Timer
{
public:
    enum SelectionKind
    {
        noSelection = 0,
        sourceToVstIn = 1,
        vstOutToDevice = 2
    };

    struct Selection
    {
        int kind = noSelection;
        int value = 0; // source index (kind 1) or VST OUT index (kind 2)
        int port = 0;  // VST IN index (kind 1) or device output index (kind 2)
    };

    NodeCanvas();
    ~NodeCanvas() override;

    // Callbacks, each may be empty.
    std::function<float(int kind, int channel)> getMeter; // peak since the last call; kinds as the columns
    std::function<void(const Routing&)> onRoutingChanged;
    std::function<juce::String()> getSourceTitle, getVstTitle, getOutputTitle;
    std::function<int(int column)> getPanelHeight; // requested height of the panel over node 0, 1 or 2
    std::function<juce::String(int column)> getPanelTitle;
    std::function<void()> onLayout; // place the controls; after every size change
    std::function<void(bool isIn, int channel, bool mute, bool solo)> onMuteSolo;

    /** Takes new ports and a copy of `current` (empty when null), trimmed to the ports; mute / solo buttons
       of channels that are gone are reported off through `onMuteSolo`. The trimmed routing is not published.
     */
    void setPorts(const NodePorts& newPorts, std::shared_ptr<const Routing> current);

    /** The default patch (see oneToOneRouting), published. */
    void connectOneToOne();

    /** Every connection removed, published. */
    void clearConnections();

    /** Removes the selected connection (if any), clears the selection and publishes the routing. */
    void deleteSelectedConnection();

    /** Width = max(1022, parent width), height from the ports and panels; then `onLayout` and a repaint. */
    void updateCanvasSize();

    /** The geometry for the current size, ports and panel heights. */
    NodeGeometry geometry() const;

    /** The node gap of the current width. */
    int getGap() const { return NodeGeometry::gapFor(getWidth()); }

    const NodePorts& getPorts() const { return ports; }
    const Routing& getRouting() const { return routing; }
    const Selection& getSelection() const { return selection; }
    bool isMuted(bool isIn, int channel) const;
    bool isSoloed(bool isIn, int channel) const;

    /** Displayed meter level and hold of a port (0 when it does not exist). */
    float getLevel(int column, int port) const;
    float getHold(int column, int port) const;

    /** One meter tick, as the timer runs it. */
    void updateMeters();

    /** The bar length of a level: (max(-60, 20 log10 x) + 60) / 60, clamped to 0..1 (0 for x <= 0). */
    static float meterUnit(float level);

    /** The bar colour of a level: red at 0.99 and above, yellow from 0.5, else green. */
    static juce::Colour meterColour(float level);

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void resized() override;
    void parentSizeChanged() override;

private:
    struct Hit
    {
        int column = -1;
        int port = -1;
    };

    void timerCallback() override;
    int tallestPanel() const;
    void publish();
    bool toggleMuteSolo(juce::Point<int> position);
    Hit outputDotAt(juce::Point<int> position, float radius) const;
    Hit inputDotAt(juce::Point<int> position, float radius, int column) const;
    Selection connectionAt(juce::Point<float> position) const;
    void resizeButtons(std::vector<bool>& mute, std::vector<bool>& solo, int count, bool isIn);

    void paintPanels(juce::Graphics& g, const NodeGeometry& layout) const;
    void paintNodes(juce::Graphics& g, const NodeGeometry& layout) const;
    void paintLegend(juce::Graphics& g, juce::Rectangle<int> vstNode) const;
    void paintPorts(juce::Graphics& g, const NodeGeometry& layout) const;
    void paintConnections(juce::Graphics& g, const NodeGeometry& layout) const;
    bool takesPart(int column, int port) const;

    NodePorts ports;
    Routing routing;
    std::array<std::vector<float>, 4> levels, holds;
    bool dragging = false;
    int dragColumn = 0;
    int dragPort = 0;
    juce::Point<int> dragPosition;
    Selection selection;
    std::vector<bool> muteInButtons, soloInButtons, muteOutButtons, soloOutButtons;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NodeCanvas)
};
