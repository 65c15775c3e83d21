#pragma once
#include "analysis/PluginProbe.h"
#include "support/FixtureHost.h"

#include <memory>

/** A plug-in bundle loaded as the program loads it, with its probe: fresh test instances come from the same
    description and are deleted at once. The probe's own [PROBE] lines go nowhere. Message thread.

        AnalysedPlugin faulty(FixtureHost::bundle("Faulty"));
        faulty.finish();
        auto rows = buildInfoRows(*faulty.probe, true, false);
*/
struct AnalysedPlugin
{
    explicit AnalysedPlugin(const juce::File& bundle);

    /** Runs steps until that many are done (all of them by default). */
    void runUntil(int stepsDone);
    void finish();

    FixtureHost host;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<PluginProbe> probe; // null when the bundle could not be loaded
};
