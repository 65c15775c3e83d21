/*
 * Builds and lays out the Audio Test tab, wires its listeners and the canvas callbacks to the
 * engine and the settings, and owns the plug-in's editor window. The device choosers report back
 * through onRefreshed and onApplied, which re-show the source controls and re-read the engine's
 * ports into the canvas. refreshNodes is the path by which port counts reach portsCache and the
 * canvas, and a change of any drawn count resets the patch to one-to-one. Callbacks that can run
 * after the tab is gone hold a SafePointer and check it on the message thread.
 */
#include "audiotest/TestPanel.h"

#include "analysis/PlainNumber.h"
#include "channels/FormatCatalogue.h"
#include "engine/KorvaneEngine.h"
#include "engine/SourceParams.h"
#include "log/SessionLog.h"
#include "look/AppSettings.h"
#include "look/LanguageTable.h"
#include "look/Palette.h"
#include "platform/FatalSignalGuard.h"
#include "platform/SoundDeviceTypes.h"

#include <cmath>

// The tab's frame, its device notes, the editor window and the canvas's buttons; the test source is handled
// in TestPanelSource.cpp, the plug-in's channel formats in TestPanelFormats.cpp.

namespace
{
constexpr juce::uint32 groupFill = 0xff222222;

// Only the four counts the canvas draws are compared; numDeviceIn is left out, so a change in
// device inputs alone keeps the current patch.
bool countsDiffer(const NodePorts& a, const NodePorts& b)
{
    return a.numSources != b.numSources || a.numVstIn != b.numVstIn || a.numVstOut != b.numVstOut ||
           a.numDeviceOut != b.numDeviceOut;
}

// The outline is shifted half a pixel and shrunk by one so the 1-pixel stroke lies on whole pixels
// inside the fill; the title sits in an 18-pixel band, inset 12 pixels on both sides.
void drawGroupBox(juce::Graphics& g, juce::Rectangle<int> area, const juce::String& title)
{
    g.setColour(juce::Colour(groupFill));
    g.fillRoundedRectangle(area.toFloat(), 6.0f);
    g.setColour(juce::Colour(Palette::outline));
    g.drawRoundedRectangle(area.toFloat()
                               .translated(0.5f, 0.5f)
                               .withSizeKeepingCentre(area.getWidth() - 1.0f, area.getHeight() - 1.0f),
                           6.0f, 1.0f);
    g.setColour(juce::Colour(Palette::heading));
    g.setFont(uiFont(12.5f, juce::Font::bold));
    g.drawText(title, area.getX() + 12, area.getY() + 3, area.getWidth() - 24, 18,
               juce::Justification::centredLeft, true);
}

float gainOfDb(double db)
{
    // Converts decibels to a linear factor 10^(dB/20): 0 dB gives 1, and -20 dB gives 0.1. At -100
    // dB or below it returns exactly 0, so the bottom of the range is silence.
    return db > -100.0 ? static_cast<float>(std::pow(10.0, db * 0.05)) : 0.0f;
}
} // namespace

TestPanel::TestPanel(AudioTestSetup& setupToShow)
    : setup(setupToShow), engine(setupToShow.getEngine()), devices(setupToShow)
{
    const std::pair<juce::Label*, const char*> captions[] = {{&driverCaption, "Driver"},
                                                             {&outputCaption, "Output device"},
                                                             {&inputCaption, "Input device"},
                                                             {&rateCaption, "Sample rate"},
                                                             {&bufferCaption, "Buffer size"}};
    for (const auto& [label, text] : captions)
    {
        CanvasControls::styleCaption(*label, text);
        addAndMakeVisible(label);
    }

    for (auto* chooser : {&devices.driverChooser, &devices.outputChooser, &devices.inputChooser,
                          &devices.rateChooser, &devices.bufferChooser})
        addAndMakeVisible(chooser);

    advancedButton.setButtonText(tr("Advanced audio settings..."));
    advancedButton.addListener(this);
    addAndMakeVisible(advancedButton);

    CanvasControls::styleNote(devices.deviceInfoLabel);
    devices.deviceInfoLabel.setJustificationType(juce::Justification::centredLeft);
    addAndMakeVisible(devices.deviceInfoLabel);

    CanvasControls::styleNote(helpLabel);
    helpLabel.setMinimumHorizontalScale(1.0f);
    helpLabel.setText(
        tr("Drag from an output dot (right side of a node) to an input dot (left side) to connect. "
           "Click a line, then Delete (or right-click it) to remove. Right-click a dot to "
           "disconnect it."),
        juce::dontSendNotification);
    addAndMakeVisible(helpLabel);

    // A device refresh can switch between offline and device, which changes the source controls
    // shown; an applied device change can change port counts, hence the node refresh.
    devices.onRefreshed = [this] { updateSourceControls(); };
    devices.onApplied = [this] { refreshNodes(); };

    controls.addTo(canvas, devices.offlineChannelsChooser);

    for (auto* button : std::initializer_list<juce::Button*>{
             &controls.playButton, &controls.deviceInButton, &controls.generatorButton, &controls.fileButton,
             &controls.openFileButton, &controls.openVstButton, &controls.bypassButton,
             &controls.connectButton, &controls.clearButton})
        button->addListener(this);

    for (auto* slider : {&controls.frequencySlider, &controls.levelSlider, &controls.outputGainSlider})
        slider->addListener(this);

    for (auto* chooser :
         {&controls.signalChooser, &controls.inFormats.countChooser, &controls.inFormats.formatChooser,
          &controls.outFormats.countChooser, &controls.outFormats.formatChooser})
        chooser->addListener(this);

    installCanvasCallbacks();
    // false: the viewport does not delete the canvas, which is a member of the tab.
    viewport.setViewedComponent(&canvas, false);
    addAndMakeVisible(viewport);

    updatePlayButton();
    updateSourceControls();
}

TestPanel::~TestPanel()
{
    // The editor belongs to the plug-in, which may go soon after the tab: the window goes first.
    editorWindow.reset();
    // Detaches the canvas, which the viewport does not own, before the members are destroyed.
    viewport.setViewedComponent(nullptr, false);
}

void TestPanel::installCanvasCallbacks()
{
    // The canvas calls these whenever it needs them, so titles, meters and panel heights read live
    // state and follow the choosers without the tab pushing updates.
    canvas.getMeter = [this](int kind, int channel) { return engine.takeMeterPeak(kind, channel); };
    canvas.onRoutingChanged = [this](const Routing& routing) { engine.setRouting(routing); };
    canvas.getSourceTitle = [this] { return sourceTitle(); };
    canvas.getVstTitle = [this]
    {
        // With the default name and 2 inputs and 2 outputs this reads "VST  (2->2)".
        return pluginName + "  (" + juce::String(portsCache.numVstIn) + "->" +
               juce::String(portsCache.numVstOut) + ")";
    };
    canvas.getOutputTitle = [this]
    {
        if (devices.isOfflineSelected())
            return tr("Output") + ": " + tr("offline");
        return tr("Output") + ": " + devices.outputChooser.getText() + " (" +
               devices.driverChooser.getText() + ")";
    };
    canvas.getPanelHeight = [this](int column)
    {
        if (column == 0)
            return CanvasControls::sourcePanelHeight;
        if (column == 1)
            return CanvasControls::vstPanelHeight;
        // Any column other than 0 and 1 gets the output panel, whose height depends on whether
        // offline is selected.
        return devices.isOfflineSelected() ? CanvasControls::outputPanelHeightOffline
                                           : CanvasControls::outputPanelHeightDevice;
    };
    canvas.getPanelTitle = [](int column) {
        return column == 0 ? tr("Test source") : column == 1 ? tr("VST channel format") : tr("Output");
    };
    canvas.onLayout = [this] { layoutCanvasControls(); };
    canvas.onMuteSolo = [this](bool isIn, int channel, bool mute, bool solo)
    { engine.setMuteSolo(isIn, channel, mute, solo); };
}

juce::String TestPanel::sourceTitle() const
{
    switch (currentSourceKind())
    {
    case SourceParams::generator:
        return tr("Source") + ": " + controls.signalChooser.getText();
    case SourceParams::audioFile:
    {
        const auto name = engine.audioFileName();
        return tr("Source") + ": " + (name.isNotEmpty() ? name : tr("File"));
    }
    default:
        return tr("Source") + ": " + tr("Device IN");
    }
}

std::function<void()> TestPanel::deviceChangeHandler()
{
    // The returned function holds only a SafePointer, so it may outlive the tab. callAsync moves
    // the work to the message thread, where the pointer is checked before use.
    return [panel = juce::Component::SafePointer<TestPanel>(this)]
    {
        juce::MessageManager::callAsync(
            [panel]
            {
                if (auto* tab = panel.getComponent())
                {
                    tab->refreshDeviceChoosers();
                    tab->refreshNodes();
                }
            });
    };
}

void TestPanel::setPluginName(const juce::String& name)
{
    pluginName = name;
    canvas.repaint();
}

void TestPanel::refreshNodes()
{
    const auto ports = engine.getPorts();
    // Compares with the previous cache before overwriting it. The canvas first gets the engine's
    // current routing, and only a count change then replaces it with the one-to-one patch.
    const auto changed = countsDiffer(ports, portsCache);
    portsCache = ports;

    canvas.setPorts(ports, engine.currentRouting());

    if (changed)
        canvas.connectOneToOne();

    updateDeviceNotes();
    canvas.updateCanvasSize();
}

void TestPanel::updateDeviceNotes()
{
    auto& status = controls.formatStatus;

    // After a rejection the status keeps the rejection text written by applyChannelFormat and only
    // turns orange; otherwise it shows the current IN and OUT counts.
    if (formatRejected)
    {
        status.setColour(juce::Label::textColourId, juce::Colour(Palette::orange));
    }
    else
    {
        status.setColour(juce::Label::textColourId, juce::Colour(Palette::label));
        status.setText(nowFormatText(), juce::dontSendNotification);
    }

    controls.deviceOutputNote.setText(
        devices.isOfflineSelected()
            ? tr("No sound device: the output is only measured (meters).")
            : juce::String(portsCache.numDeviceOut) + " " +
                  tr("output channels of the device are on the node. Patch the VST OUT to any of them."),
        juce::dontSendNotification);

    // The device input note is rewritten only while the device input is the source; otherwise it
    // keeps its last text.
    if (currentSourceKind() != SourceParams::deviceInput)
        return;

    controls.deviceInputNote.setText(portsCache.numDeviceIn == 0
                                         ? tr(noDeviceInputHint())
                                         : devices.inputChooser.getText() + "\n" +
                                               juce::String(portsCache.numDeviceIn) + " " +
                                               tr("input channels of the device are on the node."),
                                     juce::dontSendNotification);
}

juce::String TestPanel::statusSummary() const
{
    return setup.statusSummary();
}

void TestPanel::restoreSavedDevice()
{
    setup.restoreSavedDevice();
    showSetup();
}

void TestPanel::showSetup()
{
    // Re-reads everything from the settings in turn: driver list, format selections, source kind
    // (which also sets lastSourceKind and the level), play button, source controls, nodes and file
    // status.
    devices.fillDriverChooser();
    controls.inFormats.select(setup.chosenFormat(true));
    controls.outFormats.select(setup.chosenFormat(false));
    showSourceKind();
    updatePlayButton();
    updateSourceControls();
    refreshNodes();
    updateFileStatus();
    canvas.updateCanvasSize();
}

void TestPanel::openEditor()
{
    // Only one editor window exists at a time; asking again raises it.
    if (editorWindow != nullptr)
    {
        editorWindow->toFront(true);
        return;
    }

    const auto instance = engine.plugin();

    if (instance == nullptr)
        return;

    if (!instance->hasEditor())
    {
        juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::InfoIcon, "Korvane",
                                               tr("This plug-in has no editor (GUI)."), {}, nullptr, nullptr);
        return;
    }

    // The plug-in builds its view and attaches it to the window while the window is made visible; a crash
    // there is told as the editor's, and the engine's playing is what runs again afterwards.
    FatalSignalGuard::setActivity("editor");
    // The unique_ptr owns the editor until the window takes it. If createEditorIfNeeded gives
    // null, no window is made and the function returns after restoring the activity.
    std::unique_ptr<juce::AudioProcessorEditor> editor(instance->createEditorIfNeeded());

    if (editor != nullptr)
        editorWindow = std::make_unique<EditorWindow>(pluginName, std::move(editor));

    // Restored whether or not an editor was created.
    FatalSignalGuard::setActivity("audio processing");

    if (editorWindow == nullptr)
        return;

    editorWindow->onClosed = [panel = juce::Component::SafePointer<TestPanel>(this)]
    {
        // Deleted after the window's own event handling has returned; the tab may be gone by then.
        juce::MessageManager::callAsync(
            [panel]
            {
                if (auto* tab = panel.getComponent())
                    tab->editorWindow.reset();
            });
    };

    // Logged only when a window was actually made.
    SessionLog::get().log("EDITOR", "opened the plug-in editor");
}

bool TestPanel::closeEditor()
{
    if (editorWindow == nullptr)
        return false;

    editorWindow.reset();
    return true;
}

void TestPanel::sliderValueChanged(juce::Slider* slider)
{
    // Output gain goes straight to the engine. The level slider goes to setup.setLevel only once
    // lastSourceKind has been set by showSourceKind or onSourceChanged. Before that, and for the
    // frequency slider, the whole source is pushed.
    if (slider == &controls.outputGainSlider)
    {
        engine.setOutputGain(gainOfDb(controls.outputGainSlider.getValue()));
        return;
    }

    if (slider == &controls.levelSlider && lastSourceKind >= 0)
    {
        setup.setLevel(static_cast<float>(controls.levelSlider.getValue()));
        return;
    }

    pushSourceParams();
}

void TestPanel::buttonClicked(juce::Button* button)
{
    auto& c = controls;

    if (button == &c.deviceInButton || button == &c.generatorButton || button == &c.fileButton)
    {
        // All three kind buttons lead to onSourceChanged, which reads whichever one is toggled on;
        // the canvas size is then recomputed.
        onSourceChanged();
        canvas.updateCanvasSize();
    }
    else if (button == &c.playButton)
    {
        setPlaying(!isPlaying());
        // Logged after the toggle, so the line names the new state.
        SessionLog::get().log("SOURCE", isPlaying() ? "play" : "stop");
    }
    else if (button == &c.bypassButton)
    {
        engine.setBypass(c.bypassButton.getToggleState());
        SessionLog::get().log("PLAYBACK",
                              juce::String("bypass ") + (c.bypassButton.getToggleState() ? "on" : "off"));
    }
    else if (button == &c.openVstButton)
        openEditor();
    else if (button == &c.connectButton)
        canvas.connectOneToOne();
    else if (button == &c.clearButton)
        canvas.clearConnections();
    else if (button == &c.openFileButton)
        openAudioFileChooser();
    else if (button == &advancedButton)
        devices.showAdvancedAudioSettings(advancedButton);
}

void TestPanel::layoutCanvasControls()
{
    // At least one row even with no VST ports: with 2 IN and 6 OUT there are 6 rows.
    const auto vstRows = juce::jmax(1, portsCache.numVstIn, portsCache.numVstOut);
    controls.layout(canvas.getGap(), vstRows, currentSourceKind(), devices.isOfflineSelected(),
                    devices.offlineChannelsChooser);
}

void TestPanel::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(Palette::background));
    drawGroupBox(g, deviceGroup, tr("Audio device"));
}

void TestPanel::resized()
{
    // The top strip takes at most 150 pixels and a 4-pixel spacing, and the viewport gets the
    // rest; jmin keeps each take within a short tab.
    auto area = getLocalBounds().reduced(8, 6);
    auto strip = area.removeFromTop(juce::jmin(150, area.getHeight()));
    area.removeFromTop(juce::jmin(4, area.getHeight()));
    viewport.setBounds(area);

    // The device group is at most 740 wide. The help label starts 14 pixels to its right and ends
    // 14 pixels before the strip's right edge.
    deviceGroup = strip.withWidth(juce::jmin(740, strip.getWidth()));
    helpLabel.setBounds(deviceGroup.getRight() + 14, strip.getY() + 6,
                        strip.getWidth() - deviceGroup.getWidth() - 28, strip.getHeight() - 12);

    auto inner = deviceGroup.withTrimmedLeft(12).withTrimmedRight(12).withTrimmedTop(24).withTrimmedBottom(6);
    // Three columns with two 10-pixel gaps: a 740-wide group gives an inner width of 716 and
    // columns of (716 - 20) / 3 = 232.
    const auto columnWidth = (inner.getWidth() - 20) / 3;
    const auto column = [&](int n, int y, int height)
    { return juce::Rectangle<int>(inner.getX() + n * (columnWidth + 10), y, columnWidth, height); };

    const auto row1 = inner.getY();
    juce::Label* row1Captions[] = {&driverCaption, &outputCaption, &inputCaption};
    juce::ComboBox* row1Choosers[] = {&devices.driverChooser, &devices.outputChooser, &devices.inputChooser};
    for (int n = 0; n < 3; ++n)
    {
        row1Captions[n]->setBounds(column(n, row1, 16));
        row1Choosers[n]->setBounds(column(n, row1 + 16, 26));
    }

    // Each row is 44 pixels: a 16-pixel caption over a 26-pixel chooser, plus 2 spare. Rows are 6
    // pixels apart.
    const auto row2 = row1 + 44 + 6;
    rateCaption.setBounds(column(0, row2, 16));
    devices.rateChooser.setBounds(column(0, row2 + 16, 26));
    bufferCaption.setBounds(column(1, row2, 16));
    devices.bufferChooser.setBounds(column(1, row2 + 16, 26));
    // The button spans row2 + 18 to row2 + 44, so it sits level with the choosers rather than the
    // captions.
    advancedButton.setBounds(column(2, row2 + 44 - 26, 26));

    devices.deviceInfoLabel.setBounds(inner.getX(), row2 + 44 + 2, inner.getWidth(), 18);

    canvas.updateCanvasSize();
}
