#pragma once
#include "audiotest/AudioTestSetup.h"
#include "audiotest/CanvasControls.h"
#include "audiotest/DeviceChoosers.h"
#include "audiotest/EditorWindow.h"
#include "audiotest/NodeCanvas.h"
#include "engine/NodePorts.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class KorvaneEngine;

/** The Audio Test tab: the sound device choosers at the top, and the node canvas with the test source, the
    plug-in's channel formats, bypass, output gain, patching, mute / solo and the plug-in's editor window. A
    view of the audio test's settings (AudioTestSetup): the device, source and format controls hand the user's
    choices to them, and every user action is mirrored by a line in the session log.

    Built by the session page once the analysis is finished, for the examination's settings (which outlive the
    tab). Message thread only; the engine's device notifications, which may come on a device thread, are
    posted to the tab by the handler it gives (deviceChangeHandler). */
class TestPanel : public juce::Component,
                  private juce::ComboBox::Listener,
                  private juce::Slider::Listener,
                  private juce::Button::Listener
{
public:
    explicit TestPanel(AudioTestSetup& setup);
    ~TestPanel() override;

    void setPluginName(const juce::String& name);

    /** Fills the IN / OUT format choosers from the settings' lists and selects their chosen sets. */
    void fillFormatChoosers();

    /** Hands the chosen IN and OUT formats to the settings (1: IN changed, 2: OUT changed); the choosers then
       show the formats in force, and the tab shows a rejection. */
    void applyChannelFormat(int changedSide);

    /** Selects the set in the channel-count and format choosers of one side, without notification. */
    void selectFormatInChoosers(bool isIn, const juce::AudioChannelSet& set);

    /** A handler for the engine's device notifications: callable from any thread, it posts a refresh of the
        device choosers and the nodes to the message thread, which runs only if the tab still exists then. */
    std::function<void()> deviceChangeHandler();

    void fillDriverChooser() { devices.fillDriverChooser(); }
    void refreshDeviceChoosers() { devices.refreshDeviceChoosers(); }

    /** Reopens the saved device or goes offline (see AudioTestSetup::restoreSavedDevice), then shows it. */
    void restoreSavedDevice();

    /** Shows the settings as they are now: driver and device choosers, formats, source controls and nodes.
        After a change made without the tab. */
    void showSetup();

    /** Shows the last audio file's name in the file status, without opening it. */
    void showLastFile();

    /** Makes the file the file source (and the setting `lastAudioFile`), as choosing it in the file dialog
        does; an unreadable file leaves the source silent and its error in the file status. */
    void useAudioFile(const juce::File& file);

    /** 2 device input, 1 file, 0 generator: from the settings. */
    int currentSourceKind() const { return setup.getSource().sourceKind; }

    /** After a change of source kind, signal or file in the controls: the settings get the source, the
       controls and nodes follow and the SOURCE line is written. */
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

    bool isPlaying() const { return setup.getSource().playing; }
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
    void showSourceKind();
    void updateSourceControls();
    void updatePlayButton();
    void updateDeviceNotes();
    void updateFileStatus();
    void layoutCanvasControls();
    void openAudioFileChooser();
    void formatChosen(bool isIn, bool countChanged);
    juce::String nowFormatText() const;
    juce::String sourceTitle() const;

    AudioTestSetup& setup;
    KorvaneEngine& engine;
    juce::String pluginName{"VST"};
    NodePorts portsCache;
    bool formatRejected = false;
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
