#pragma once
#include "analysis/PluginProbe.h"
#include "audiotest/TestPanel.h"
#include "engine/KorvaneEngine.h"
#include "support/FixtureHost.h"
#include "support/TemporaryHome.h"

#include <memory>

/** The Audio Test tab on one plug-in, started as the session page starts it, with settings and a session log
    of the test's own. Only the layout steps of the analysis run (the format choosers need no more), so a rig
    is ready in well under a second. Message thread.

        AudioTestRig rig;
        rig.start(rig.loadFixture("Gain"));   // offline unless the settings name a device
        rig.panel->getControls().bypassButton.triggerClick();
*/
struct AudioTestRig
{
    AudioTestRig();
    ~AudioTestRig();

    /** An instance of a fixture bundle ("Gain", "Editor", ...); fails the test when it cannot be loaded. */
    std::shared_ptr<juce::AudioPluginInstance> loadFixture(const juce::String& name);

    /** An instance of any VST3 bundle, for example one in /usr/lib/vst3; null when it cannot be loaded. */
    std::shared_ptr<juce::AudioPluginInstance> loadBundle(const juce::File& bundle);

    /** Probes the plug-in's layouts and builds the tab for it; `restore` reopens the saved device (or goes
        offline), as the session does once ready. */
    void start(std::shared_ptr<juce::AudioPluginInstance> instance, bool restore = true);

    /** Ends the tab as the session page does: editor, device callback, offline runner, plug-in. */
    void stop();

    /** The texts of this session's log lines with that tag. */
    juce::StringArray logLines(const juce::String& tag) const;

    TemporaryHome home;
    FixtureHost host;
    juce::AudioDeviceManager devices;
    std::shared_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<PluginProbe> probe;
    KorvaneEngine engine;
    AudioTestSetup setup{devices, engine};
    std::unique_ptr<TestPanel> panel;
};
