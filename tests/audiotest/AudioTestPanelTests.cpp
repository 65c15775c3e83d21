/*
 * Tests the Audio Test tab with no sound device, through `AudioTestRig`. Each test starts the rig
 * with a plug-in, then drives the panel's device choosers, source and playback controls, canvas
 * and editor window. It checks the engine, the stored `AppSettings` and the log lines read back by
 * tag. Clicks and notifying setters change state synchronously or after a short pump of the
 * message loop, so checks follow them directly.
 */
#include "audiotest/AudioTestRig.h"

#include "analysis/ScriptedPlugin.h"
#include "look/AppSettings.h"
#include "platform/SoundDeviceTypes.h"
#include "session/SessionPageFixture.h"
#include "support/ComboBoxItems.h"
#include "support/ForgivingXErrors.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

// The Audio Test tab offline (no sound device): the device choosers' lists, the test source, playback
// controls, the canvas patch and the plug-in editor window.

namespace
{
// Every button press in these tests goes through here, so each handler has already run when the
// next check reads its effect.
void click(juce::Button& button)
{
    button.triggerClick();
    pumpFor(20); // triggerClick is delivered through the message loop
}

// Writes a 16-bit WAV with one sine per channel at amplitude 0.25, its step 0.05 radians per
// sample times the channel number, so channels differ. The old file is deleted first because
// `juce::FileOutputStream` appends to an existing file. The writer owns the stream and finishes
// the file when the `unique_ptr` releases it.
juce::File writeWave(const juce::File& file, int channels, double waveRate, int samples)
{
    juce::AudioBuffer<float> buffer(channels, samples);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample(c, i, 0.25f * std::sin(0.05f * static_cast<float>(i * (c + 1))));

    file.deleteFile();
    std::unique_ptr<juce::AudioFormatWriter> writer(juce::WavAudioFormat().createWriterFor(
        new juce::FileOutputStream(file), waveRate, static_cast<unsigned int>(channels), 16, {}, 0));
    writer->writeFromAudioSampleBuffer(buffer, 0, samples);
    return file;
}

/** An effect that says it has an editor and then makes none. */
class EditorlessPlugin : public ScriptedPlugin
{
public:
    bool hasEditor() const override { return true; }
};
} // namespace

// Offline is the last driver item, after the system's device types. Rate ids are the rate in Hz
// and buffer ids the size in samples. The offline channel chooser's ids are the channel count, 1
// to 32, starting at 2.
TEST(AudioTestDevices, OfflineListsAndDefaults)
{
    AudioTestRig rig;
    rig.start(rig.loadFixture("Gain"));
    auto& devices = rig.panel->getDevices();

    EXPECT_EQ(devices.driverChooser.getText(), "Offline (no sound device)");
    // The trim covers a system with no device types, where the list is only the Offline item.
    EXPECT_EQ(itemTexts(devices.driverChooser).joinIntoString("|"),
              (devices.getDeviceTypeNames().joinIntoString("|") + "|Offline (no sound device)")
                  .trimCharactersAtStart("|"));
    EXPECT_EQ(itemTexts(devices.rateChooser),
              juce::StringArray({"44100 Hz", "48000 Hz", "88200 Hz", "96000 Hz", "176400 Hz", "192000 Hz"}));
    EXPECT_EQ(devices.rateChooser.getSelectedId(), 48000);
    EXPECT_EQ(devices.bufferChooser.getText(), "256 samples");
    EXPECT_EQ(devices.bufferChooser.getNumItems(), 7);
    EXPECT_EQ(devices.offlineChannelsChooser.getNumItems(), 32);
    EXPECT_EQ(devices.offlineChannelsChooser.getSelectedId(), 2);
    EXPECT_TRUE(devices.offlineChannelsChooser.isVisible());
    EXPECT_FALSE(devices.outputChooser.isEnabled());
    EXPECT_FALSE(devices.inputChooser.isEnabled());
    EXPECT_EQ(devices.outputChooser.getNumItems(), 0);
    EXPECT_EQ(
        devices.deviceInfoLabel.getText(),
        "Offline: no sound device. The plug-in runs in real time and only the meters / graphs are shown.");
    EXPECT_TRUE(rig.engine.isOffline());

    // Starting the tab writes exactly one DEVICE line, and the stored output mode follows the
    // offline choice.
    EXPECT_EQ(rig.logLines("DEVICE"),
              juce::StringArray({"offline (no sound device) 48000 Hz 256 smp, 2 output channels"}));
    EXPECT_EQ(AppSettings::user().getValue(AppSettings::outputMode), "offline");

    // Three outputs: the engine restarts with them and the patch starts again at 1 : 1.
    devices.offlineChannelsChooser.setSelectedId(3, juce::sendNotificationSync);
    EXPECT_EQ(rig.panel->getCanvas().getPorts().numDeviceOut, 3);
    // With three outputs the patch starts again one to one: devOut1 from vstOut1, devOut2 from
    // vstOut2, and devOut3 from nothing.
    EXPECT_EQ(rig.panel->getCanvas().getRouting().deviceOutSources,
              (std::vector<std::vector<int>>{{0}, {1}, {}}));
    EXPECT_EQ(rig.logLines("DEVICE")[1], "offline (no sound device) 48000 Hz 256 smp, 3 output channels");

    // Each change restarts the engine and logs a line. The start, the channel count, the rate and
    // the buffer give indices 0 to 3, so index 3 shows both new values.
    devices.rateChooser.setSelectedId(96000, juce::sendNotificationSync);
    devices.bufferChooser.setSelectedId(512, juce::sendNotificationSync);
    EXPECT_EQ(rig.engine.sampleRate(), 96000.0);
    EXPECT_EQ(rig.engine.blockSize(), 512);
    EXPECT_EQ(rig.logLines("DEVICE")[3], "offline (no sound device) 96000 Hz 512 smp, 3 output channels");
}

// The time is samples / rate in milliseconds, to one decimal: 256 / 48000 gives 5.33, shown as
// 5.3, and 32 / 192000 gives 0.167, shown as 0.2.
TEST(AudioTestDevices, BufferItemsShowTheirTimeAtTheDeviceRate)
{
    EXPECT_EQ(AudioTestSetup::bufferItemText(256, 48000.0), "256 samples  (5.3 ms)");
    EXPECT_EQ(AudioTestSetup::bufferItemText(441, 44100.0), "441 samples  (10.0 ms)");
    EXPECT_EQ(AudioTestSetup::bufferItemText(32, 192000.0), "32 samples  (0.2 ms)");
}

// Device mode is stored before each start, so ending offline proves the tab fell back when the
// saved device was missing, unparsable or absent.
TEST(AudioTestDevices, UnusableSavedDevicesEndOffline)
{
    struct Case
    {
        const char* what;
        const char* audioDevice; // "" leaves the key out
    };

    for (const auto& c :
         {Case{"missing device", "<DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"No such "
                                 "card\" audioInputDeviceName=\"\"/>"},
          Case{"garbage", "this is not xml"}, Case{"absent", ""}})
    {
        // Each case gets its own rig, so no device or setting carries over from the one before.
        SCOPED_TRACE(c.what);
        AudioTestRig rig;
        AppSettings::user().setValue(AppSettings::outputMode, "device");
        if (juce::String(c.audioDevice).isNotEmpty())
            AppSettings::user().setValue(AppSettings::audioDevice, c.audioDevice);

        rig.start(rig.loadFixture("StereoOnly"));
        EXPECT_TRUE(rig.engine.isOffline());
        EXPECT_EQ(rig.devices.getCurrentAudioDevice(), nullptr);
        EXPECT_EQ(rig.panel->getDevices().driverChooser.getSelectedId(), DeviceChoosers::offlineId);
    }
}

// The generator feeds both plug-in inputs from source 1, `{{0}, {0}}`, at -20 dB, and the first
// log lines describe that patch and the stopped source.
TEST(AudioTestSource, StartsOnTheGeneratorPatchedIntoEveryInput)
{
    AudioTestRig rig;
    rig.start(rig.loadFixture("Gain"));
    auto& controls = rig.panel->getControls();
    const auto& canvas = rig.panel->getCanvas();

    EXPECT_EQ(rig.panel->currentSourceKind(), 0);
    EXPECT_TRUE(controls.generatorButton.getToggleState());
    EXPECT_EQ(canvas.getPorts().sourceNames, juce::StringArray({"Gen"}));
    EXPECT_EQ(canvas.getRouting().vstInSources, (std::vector<std::vector<int>>{{0}, {0}}));
    EXPECT_EQ(controls.levelSlider.getValue(), -20.0);
    EXPECT_TRUE(controls.signalChooser.isVisible());
    EXPECT_FALSE(controls.openFileButton.isVisible());

    const auto nodes = rig.logLines("NODES");
    ASSERT_FALSE(nodes.isEmpty());
    EXPECT_EQ(nodes[nodes.size() - 1],
              "connections: src1->vstIn1 src1->vstIn2 vstOut1->devOut1 vstOut2->devOut2");

    const auto sources = rig.logLines("SOURCE");
    ASSERT_FALSE(sources.isEmpty());
    EXPECT_EQ(
        sources[sources.size() - 1],
        "driver=Offline (no sound device) out= in= rate=48000 Hz buffer=256 samples | IN format=Stereo OUT "
        "format=Stereo | source=Signal generator (Sine, 1000 Hz, -20.0 dB) | stopped");

    // Start: the generator plays through the plug-in (a gain of one half) and the canvas meters show it.
    click(controls.playButton);
    EXPECT_TRUE(rig.panel->isPlaying());
    EXPECT_EQ(controls.playButton.getButtonText(), juce::String::fromUTF8("\xe2\x96\xa0 Stop"));
    // A level of -20 dB is an amplitude of 0.1, so the input meter reads about 0.1. Halved by the
    // plug-in, the output is about 0.05, above the 0.03 waited for.
    ASSERT_TRUE(pumpUntil([&] { return canvas.getLevel(NodeGeometry::vstOutColumn, 1) > 0.03f; }, 10000));
    saveSnapshot(*rig.panel, "audiotest_generator_offline_en");
    EXPECT_NEAR(canvas.getLevel(NodeGeometry::vstInColumn, 0), 0.1f, 0.02f);

    // Two bypass clicks log on and off, and the second play click stops, so the last two SOURCE
    // lines are play then stop.
    click(controls.bypassButton);
    click(controls.bypassButton);
    click(controls.playButton);
    EXPECT_EQ(controls.playButton.getButtonText(), juce::String::fromUTF8("\xe2\x96\xb6 Start"));

    EXPECT_EQ(rig.logLines("PLAYBACK"), juce::StringArray({"bypass on", "bypass off"}));
    const auto last = rig.logLines("SOURCE");
    EXPECT_EQ(last[last.size() - 2], "play");
    EXPECT_EQ(last[last.size() - 1], "stop");
}

// Each source kind stores its level under its own settings key: the file starts at 0 dB and the
// generator at -20 dB. Switching kinds reloads the slider from the key of the kind chosen.
TEST(AudioTestSource, EachSourceKindKeepsItsOwnLevel)
{
    AudioTestRig rig;
    rig.start(rig.loadFixture("Gain"));
    auto& controls = rig.panel->getControls();

    click(controls.fileButton);
    EXPECT_EQ(rig.panel->currentSourceKind(), 1);
    EXPECT_EQ(controls.levelSlider.getValue(), 0.0);
    EXPECT_EQ(controls.fileStatus.getText(), "(no file chosen)");
    EXPECT_TRUE(controls.openFileButton.isVisible());
    EXPECT_FALSE(controls.signalChooser.isVisible());

    controls.levelSlider.setValue(-6.0, juce::sendNotificationSync);
    EXPECT_EQ(AppSettings::user().getDoubleValue(AppSettings::levelFile), -6.0);
    // The default of -20 makes the check pass whether or not the generator key exists. It fails
    // only if the file's -6 was written there.
    EXPECT_EQ(AppSettings::user().getDoubleValue(AppSettings::levelGenerator, -20.0), -20.0);
    EXPECT_EQ(rig.engine.sourceParams().levelDb, -6.0f);

    click(controls.generatorButton);
    EXPECT_EQ(controls.levelSlider.getValue(), -20.0);
    click(controls.fileButton);
    EXPECT_EQ(controls.levelSlider.getValue(), -6.0);

    // Device input is source kind 2; offline it shows the hint of this system's types and offers
    // one source port.
    click(controls.deviceInButton);
    EXPECT_EQ(rig.engine.sourceParams().sourceKind, 2);
    EXPECT_EQ(controls.deviceInputNote.getText(), noDeviceInputHint()) << "the hint of this system's types";
    EXPECT_EQ(rig.panel->getCanvas().getPorts().sourceNames, juce::StringArray({"In 1"}));
    saveSnapshot(*rig.panel, "audiotest_device_input_offline_en");
}

// A file that is not audio leaves the engine without a file and names its path in the status.
TEST(AudioTestSource, AudioFilesBecomeSourcePortsAndUnreadableOnesSaySo)
{
    AudioTestRig rig;
    rig.start(rig.loadFixture("Gain"));
    auto& controls = rig.panel->getControls();
    click(controls.fileButton);

    const auto notAudio = rig.home.folder().getChildFile("notes.wav");
    notAudio.replaceWithText("not a sound");
    rig.panel->useAudioFile(notAudio);
    EXPECT_EQ(controls.fileStatus.getText(), "Cannot read the file: " + notAudio.getFullPathName());
    EXPECT_EQ(rig.engine.audioFileName(), "");

    const auto wave = writeWave(rig.home.folder().getChildFile("three.wav"), 3, 44100.0, 44100);
    // The three-channel wave becomes three source ports, but the two plug-in inputs take only the
    // first two, one to one. 44100 samples at 44100 Hz show as 1.0 s.
    rig.panel->useAudioFile(wave);
    EXPECT_EQ(controls.fileStatus.getText(), "three.wav\n44100 Hz, 1.0 s, 3 ch, loops");
    EXPECT_EQ(rig.panel->getCanvas().getPorts().sourceNames, juce::StringArray({"Ch 1", "Ch 2", "Ch 3"}));
    EXPECT_EQ(rig.panel->getCanvas().getRouting().vstInSources, (std::vector<std::vector<int>>{{0}, {1}}));
    EXPECT_EQ(AppSettings::user().getValue(AppSettings::lastAudioFile), wave.getFullPathName());
    saveSnapshot(*rig.panel, "audiotest_file_offline_en");

    // The next tab names the last file without opening it.
    rig.stop();
    // After a restart the path is still stored, but the status only names the file until it is
    // opened again.
    rig.start(rig.loadFixture("Gain"));
    EXPECT_EQ(rig.panel->getControls().fileStatus.getText(),
              "three.wav  (last file; choose Open audio file to use it)");
}

// A second `openEditor` reuses the open window. The close button defers the deletion, so the
// pointer clears only after events are pumped, and each opening logs its own line.
TEST(AudioTestEditor, OpensOnceClosesWithItsButtonAndOpensAgain)
{
    const ForgivingXErrors forgivingXErrors;
    AudioTestRig rig;
    rig.start(rig.loadFixture("Editor"));

    rig.panel->openEditor();
    auto* window = rig.panel->getEditorWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isOnDesktop());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->getName(), "Fixture Editor");
    auto* editor = dynamic_cast<juce::AudioProcessorEditor*>(window->getContentComponent());
    ASSERT_NE(editor, nullptr);
    // The window's resizability follows the editor's own.
    EXPECT_EQ(window->isResizable(), editor->isResizable());

    rig.panel->openEditor(); // brought to the front, not a second window
    EXPECT_EQ(rig.panel->getEditorWindow(), window);

    window->closeButtonPressed();
    EXPECT_NE(rig.panel->getEditorWindow(), nullptr) << "never deleted inside its own handler";
    ASSERT_TRUE(pumpUntil([&] { return rig.panel->getEditorWindow() == nullptr; }, 5000));

    rig.panel->openEditor();
    EXPECT_NE(rig.panel->getEditorWindow(), nullptr);
    EXPECT_EQ(rig.logLines("EDITOR"),
              juce::StringArray({"opened the plug-in editor", "opened the plug-in editor"}));
}

// Covers two cases. For the Gain fixture, which has no editor, `openEditor` shows a message box
// titled Korvane, and all top-level windows are gone once it is dismissed. For a plug-in that
// claims an editor but makes none, no window opens and nothing is logged.
TEST(AudioTestEditor, PluginsWithoutAnEditorOpenNoWindow)
{
    const ForgivingXErrors forgivingXErrors;
    {
        AudioTestRig rig;
        rig.start(rig.loadFixture("Gain"));
        rig.panel->openEditor();
        EXPECT_EQ(rig.panel->getEditorWindow(), nullptr);

        juce::AlertWindow* box = nullptr;
        ASSERT_TRUE(pumpUntil(
            [&]
            {
                // Scans every top-level window on each pass, because the box appears only after
                // events are delivered.
                for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
                    if (auto* alert =
                            dynamic_cast<juce::AlertWindow*>(juce::TopLevelWindow::getTopLevelWindow(i)))
                        box = alert;
                return box != nullptr;
            },
            5000));
        EXPECT_EQ(box->getName(), "Korvane");
        // Dismissing the box by hand stands in for the user's click, and no EDITOR line may appear
        // for a plug-in without an editor.
        box->exitModalState(0);
        EXPECT_TRUE(rig.logLines("EDITOR").isEmpty());
        EXPECT_TRUE(pumpUntil([] { return juce::TopLevelWindow::getNumTopLevelWindows() == 0; }, 5000));
    }

    AudioTestRig rig;
    rig.start(std::make_shared<EditorlessPlugin>());
    rig.panel->openEditor();
    EXPECT_EQ(rig.panel->getEditorWindow(), nullptr);
    EXPECT_TRUE(rig.logLines("EDITOR").isEmpty());
}

TEST(AudioTestEditor, ARealPluginEditorThatCannotBeResizedGetsAFixedWindow)
{
    const ForgivingXErrors forgivingXErrors;
    const juce::File zamComp("/usr/lib/vst3/ZamComp.vst3");
    // The test needs an installed third-party plug-in and is skipped without it.
    if (!zamComp.exists())
        GTEST_SKIP() << "ZamComp is not installed";

    AudioTestRig rig;
    rig.start(rig.loadBundle(zamComp));
    rig.panel->openEditor();
    auto* window = rig.panel->getEditorWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->isResizable());
    EXPECT_GT(window->getContentComponent()->getWidth(), 0);
    pumpFor(200);
}

// With the offline runner stopped and the plug-in cleared, every control is used once. No editor
// may appear, and the format check reports the rejection.
TEST(AudioTestControls, EveryButtonIsHarmlessWithoutAPluginOrAfterTheEngineStopped)
{
    AudioTestRig rig;
    rig.start(rig.loadFixture("Gain"));
    rig.engine.stopOffline();
    rig.engine.setPlugin({});
    auto& c = rig.panel->getControls();

    for (auto* button : std::initializer_list<juce::Button*>{
             &c.playButton, &c.generatorButton, &c.fileButton, &c.deviceInButton, &c.bypassButton,
             &c.openVstButton, &c.connectButton, &c.clearButton})
        click(*button);

    c.outputGainSlider.setValue(-60.0, juce::sendNotificationSync);
    c.inFormats.countChooser.setSelectedItemIndex(0, juce::sendNotificationSync);
    EXPECT_EQ(rig.panel->getEditorWindow(), nullptr);
    EXPECT_TRUE(rig.panel->isFormatRejected()); // "no plug-in"
}
