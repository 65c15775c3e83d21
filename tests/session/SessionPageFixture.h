#pragma once
#include "session/SessionComponent.h"
#include "support/FixtureHost.h"
#include "support/TemporaryHome.h"

#include <memory>

/** A session page on a fixture plug-in, with settings of the test's own and the fixtures' lifecycle record.
    Message thread. */
struct SessionPageFixture
{
    TemporaryHome home;
    FixtureHost host;
    juce::AudioDeviceManager devices;
    std::unique_ptr<SessionComponent> page;

    /** The description JUCE's scan gives for the fixture bundle (the scan makes and deletes one instance). */
    juce::PluginDescription fixture(const juce::String& name);

    /** A description of the VST3 format for any path, as a chosen file would give. */
    static juce::PluginDescription descriptionOfPath(const juce::String& name, const juce::File& path);

    void open(const juce::PluginDescription& description);

    /** Runs the message loop until the page has left the loading state. */
    bool waitForInstance();

    /** The log file of the current or last session. */
    static juce::File logFile();

    /** Instances of the fixture created and not yet destroyed, according to the lifecycle record. */
    int liveInstances() const;

    /** The instance number in the record's latest "created" line. */
    int lastCreatedInstance() const;

    bool wasDestroyed(int instance) const;
};

/** The page's back button. */
juce::Button* findBackButton(juce::Component& page);

/** Saves a picture of the component as KORVANE_ARTEFACT_DIR/name.png. */
void saveSnapshot(juce::Component& component, const juce::String& name);
