/*
 * Loads a fixture bundle through FixtureHost into one instance and wraps it in a PluginProbe whose
 * factory makes further instances from the same description at 48 kHz and 512 samples; runUntil
 * and finish then drive the probe step by step.
 */
#include "analysis/AnalysedPlugin.h"

namespace
{
std::unique_ptr<juce::AudioPluginInstance> create(FixtureHost& host,
                                                  const juce::PluginDescription& description)
{
    juce::String error;
    return host.formats().createPluginInstance(description, 48000.0, 512, error);
}
} // namespace

AnalysedPlugin::AnalysedPlugin(const juce::File& bundle)
{
    const auto found = host.describeFile(bundle);

    if (found.empty())
        return;

    description = found[0];
    instance = create(host, description);

    if (instance == nullptr)
        return;

    probe = std::make_unique<PluginProbe>(
        instance.get(), description, 0.0, 0.0, 0.0,
        [this](double, int)
        { return std::shared_ptr<juce::AudioPluginInstance>(create(host, description)); });
    probe->writeLogLine = [](const juce::String&) {};
}

void AnalysedPlugin::runUntil(int stepsDone)
{
    // Also stops as soon as step() returns true.
    while (probe->stepsDone < stepsDone && !probe->step())
        ;
}

void AnalysedPlugin::finish()
{
    runUntil(probe->totalSteps);
}
