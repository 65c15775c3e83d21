#pragma once
#include "audiotest/CanvasControls.h"
#include "audiotest/DeviceChoosers.h"
#include "audiotest/EditorWindow.h"
#include "audiotest/NodeCanvas.h"
#include "engine/NodePorts.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class KorvaneEngine;
class PluginProbe;

/** The Audio Test tab: the sound device choosers at the top, and the node canvas with the test source, the
    plug-in's channel formats, bypass, output gain, patching, mute / solo and the plug-in's editor window.
    Every user action is mirrored by a line in the session log.

    Built by the session page once the analysis is finished, for the session's engine and the program's device
    manager (both outlive the tab). Message thread only; the engine's device notifications, which may come on
    a device thread, are posted to the tab by the handler it gives (deviceChangeHandler). */
class TestPanel : public juce::Component,
                  private juce::ComboBox::Listener,
                  private juce::Slider::Listener,
                  private juce::Button::Listener
{
public:
    TestPanel(juce::AudioDeviceManager& deviceManager, KorvaneEngine& engine);
    ~TestPanel() override;

    /** The finished analysis (read by the format choosers; must outlive the tab) and the plug-in's name. */
    void setProbe(const PluginProbe* finishedProbe);
    void setPluginName(const juce::String& name);

    /** Builds the IN / OUT format lists from the analysis and selects the plug-in's default sets. */
    void fillFormatChoosers();

    /** Prepares the plug-in with the chosen IN and OUT formats (1: IN changed, 2: OUT changed); when it
       refuses and needs IN = OUT, both sides take the changed side's format; when it refuses still, the
       choosers return to the formats in force and the tab shows the rejection. */
    void applyChannelFormat(int changedSide);

    /** Selects the set in the channel-count and format choosers of one side, without notification. */
    void selectFormatInChoosers(bool isIn, const juce::AudioChannelSet& set);

    /** A handler for the engine's device notifications: callable from any thread, it posts a refresh of the
        device choosers and the nodes to the message thread, which runs only if the tab still exists then. */
    std::function<void()> deviceChangeHandler();

    void fillDriverChooser() { devices.fillDriverChooser(); }
    void refreshDeviceChoosers() { devices.refreshDeviceChoosers(); }

    /** Reopens the saved device or goes offline; with no device input the source becomes the generator. */
    void restoreSavedDevice();

    /** Shows the last audio file's name in the file status, without opening it. */
    void showLastFile();

    /** Makes the file the file source (and the setting `lastAudioFile`), as choosing it in the file dialog
        does; an unreadable file leaves the source silent and its error in the file status. */
    void useAudioFile(const juce::File& file);

    /** 2 device input, 1 file, 0 generator: from the source toggles. */
    int currentSourceKind() const;

    /** After a change of source kind, signal or file: the engine gets the source, the controls and nodes
       follow and the SOURCE line is written. */
    void onSourceChanged();

    /** Takes the engine's ports and routing onto the canvas; a changed port count resets the patch to 1 : 1.
     */
    void refreshNodes();

    /** "driver=... | IN format=... | source=...": the text of the SOURCE and DEVICE lines (not translated).
     */
    juce::String statusSummary() const;

    /** Shows the plug-in's editor, brings an open one to the front, or says that there is none. */
    void openEditor();

    /** Deletes an open editor window; true when there was one. */
    bool closeEditor();

    /** Plays or stops the test source as the play button does, without its log line. */
    void setPlaying(bool shouldPlay);

    bool isPlaying() const { return playing; }
    bool isFormatRejected() const { return formatRejected; }
    EditorWindow* getEditorWindow() const { return editorWindow.get(); }
    NodeCanvas& getCanvas() { return canvas; }
    CanvasControls& getControls() { return controls; }
    DeviceChoosers& getDevices() { return devices; }
    juce::TextButton& getAdvancedButton() { return advancedButton; }
    juce::Label& getHelpLabel() { return helpLabel; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void comboBoxChanged(juce::ComboBox* chooser) override;
    void sliderValueChanged(juce::Slider* slider) override;
    void buttonClicked(juce::Button* button) override;

    void installCanvasCallbacks();
    void pushSourceParams();
    void updateSourceControls();
    void updatePlayButton();
    void updateDeviceNotes();
    void updateFileStatus();
    void layoutCanvasControls();
    void openAudioFileChooser();
    void formatChosen(bool isIn, bool countChanged);
    juce::String nowFormatText() const;
    juce::String sourceTitle() const;

    juce::AudioDeviceManager& deviceManager;
    KorvaneEngine& engine;
    const PluginProbe* probe = nullptr;
    juce::String pluginName{"VST"};
    NodePorts portsCache;
    bool playing = false;
    bool formatRejected = false;
    std::array<float, 3> levels{};
    int lastSourceKind = -1;

    juce::Label driverCaption, outputCaption, inputCaption, rateCaption, bufferCaption;
    DeviceChoosers devices;
    juce::TextButton advancedButton;
    juce::Label helpLabel;
    juce::Rectangle<int> deviceGroup;
    std::unique_ptr<juce::FileChooser> fileChooser;

    CanvasControls controls;
    NodeCanvas canvas;
    juce::Viewport viewport;
    std::unique_ptr<EditorWindow> editorWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TestPanel)
};
