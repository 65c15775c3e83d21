/*
 * Builds the Audio Test tab for one plug-in without a session page, and takes it down again.
 * loadFixture or loadBundle yields an instance. start hands that instance to the probe, the
 * engine, the setup and the panel in turn, and stop unhooks them again. The destructor runs stop
 * before shutting the session log down, so a test that never calls stop still has its tab taken
 * apart.
 */
#include "audiotest/AudioTestRig.h"

#include "log/SessionLog.h"
#include "support/LogLines.h"

#include <gtest/gtest.h>

AudioTestRig::AudioTestRig() = default;

AudioTestRig::~AudioTestRig()
{
    // stop comes first so the tab is taken apart while the session log is still open.
    stop();
    SessionLog::get().shutdown();
}

std::shared_ptr<juce::AudioPluginInstance> AudioTestRig::loadFixture(const juce::String& name)
{
    juce::String error;
    std::shared_ptr<juce::AudioPluginInstance> instance = host.load(name, {}, &error);
    // The loader's error text goes into the failure message. A null instance is still returned,
    // and start then ends the test at its ASSERT_NE.
    EXPECT_NE(instance, nullptr) << error;
    return instance;
}

std::shared_ptr<juce::AudioPluginInstance> AudioTestRig::loadBundle(const juce::File& bundle)
{
    const auto found = host.describeFile(bundle);

    if (found.empty())
        return nullptr;

    juce::String error;
    // Only the first description found in the bundle is used, at 48000 Hz and 512 samples. The
    // error text is dropped, so a failure shows only as null.
    return host.formats().createPluginInstance(found[0], 48000.0, 512, error);
}

void AudioTestRig::start(std::shared_ptr<juce::AudioPluginInstance> instance, bool restore)
{
    ASSERT_NE(instance, nullptr);
    plugin = std::move(instance);
    const auto description = plugin->getPluginDescription();
    SessionLog::get().beginSession(description.name, description.fileOrIdentifier);

    probe = std::make_unique<PluginProbe>(plugin.get(), description, 0.0, 0.0, 0.0, nullptr);
    probe->writeLogLine = [](const juce::String&) {};

    // Every catalogue entry gets its layout probed before takeFormatChoices reads the probe below.
    for (int i = 0; i < static_cast<int>(probe->catalogue.size()); ++i)
        probe->probeLayout(i);

    engine.setPlugin(plugin);
    setup.takeFormatChoices(*probe);
    panel = std::make_unique<TestPanel>(setup);
    // A device change and a device stop both go to the same panel handler.
    engine.onDeviceChanged = panel->deviceChangeHandler();
    engine.onDeviceStopped = panel->deviceChangeHandler();
    panel->setSize(1280, 760);
    panel->setPluginName(description.name);
    panel->fillFormatChoosers();
    panel->fillDriverChooser();
    panel->showLastFile();
    // The plug-in is prepared only after the panel exists, at 48000 Hz and 256 samples, in the
    // probe's default main layout.
    engine.preparePlugin(48000.0, 256, probe->defaultLayout.getMainInputChannelSet(),
                         probe->defaultLayout.getMainOutputChannelSet());

    if (restore)
        panel->restoreSavedDevice();
}

void AudioTestRig::stop()
{
    if (panel != nullptr)
        panel->closeEditor();

    // The device callback is removed before the offline runner stops and before the panel and
    // plug-in go.
    devices.removeAudioCallback(&engine);

    if (engine.isOffline())
        engine.stopOffline();

    panel.reset();
    engine.setPlugin({});
}

juce::StringArray AudioTestRig::logLines(const juce::String& tag) const
{
    return taggedTexts(SessionLog::get().currentFile(), tag);
}
