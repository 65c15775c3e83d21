#pragma once
#include "support/ScopedEnvironment.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

/** One line of the fixture plug-ins' lifecycle record (the format is described in fixtures/FixtureLog.h,
   whose FixtureLog names the events). */
struct FixtureEvent
{
    double timeMs = 0.0; // comparable with juce::Time::getMillisecondCounterHiRes()
    int pid = 0;
    int tid = 0;                  // kernel thread id (gettid())
    juce::String fixture;         // the class's tag: "Gain", "TwinA", ...
    int instance = 0;             // counted from 1 per loaded module
    juce::String event;           // "created", "setBusArrangements", ...
    juce::StringPairArray fields; // rate, block, sample, mode, in, out, answer, width, height
    juce::String line;            // the whole line, for failure messages
};

/** Finds and loads the fixture plug-ins of the build by short name ("Gain" is FixtureGain.vst3 in
    KORVANE_FIXTURE_DIR with the plug-in "Fixture Gain"; the ones that crash or hang live in
    KORVANE_CRASH_FIXTURE_DIR) through
    JUCE's VST3 hosting, and keeps a lifecycle record for the test: the constructor points KORVANE_FIXTURE_LOG
   at a fresh temporary file, the destructor restores the variable and deletes the file. Message thread only.

        FixtureHost host;
        auto gain = host.load("Gain");
        gain->prepareToPlay(48000.0, 256);
        auto questions = host.events(FixtureLog::setBusArrangements);
*/
class FixtureHost
{
public:
    FixtureHost();
    ~FixtureHost();

    static juce::File bundle(const juce::String& name);

    /** What JUCE's VST3 format finds in the bundle (a scan: creates and deletes one instance per class). */
    std::vector<juce::PluginDescription> describe(const juce::String& name);

    /** The same for any plug-in file, the system's /usr/lib/vst3 bundles among them. */
    std::vector<juce::PluginDescription> describeFile(const juce::File& file);

    /** Creates an instance of the bundle's first plug-in, or of its class with that plug-in name (for the
       Twins: load("Twins", "Fixture Twin B")); nullptr and the format's message in error when that fails. */
    std::unique_ptr<juce::AudioPluginInstance>
    load(const juce::String& name, const juce::String& pluginName = {}, juce::String* error = nullptr);

    /** The lifecycle record so far, all lines or only those of one event. */
    std::vector<FixtureEvent> events() const;
    std::vector<FixtureEvent> events(const juce::String& event) const;

    const juce::File& recordFile() const { return record; }
    juce::AudioPluginFormatManager& formats() { return formatManager; }

private:
    juce::AudioPluginFormatManager formatManager;
    juce::File record;
    ScopedEnvironment environment;
};
