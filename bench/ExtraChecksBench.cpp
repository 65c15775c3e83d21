// The time the extra checks add after the analysis, for the Gain fixture, ZamComp, ZamDelay and ZamVerb:
// every step of the phase back to back (the checks of the analysis' outputs included), with the slowest
// single step (the longest one slice of the phase can hold the message thread) and, for comparison, the whole
// analysis of the same plug-in once.
//
// Instances are made as the program makes them (same description, same format manager, 48000 Hz / 512); the
// ones the program hands to the graveyard are deleted outside the timed region. Wall-clock times.
#include "BenchProgram.h"
#include "analysis/ExtraChecks.h"
#include "analysis/ParameterCheck.h"
#include "analysis/PluginProbe.h"
#include "instance/SetUps.h"

#include <benchmark/benchmark.h>

namespace
{
class BundleUnderTest
{
public:
    explicit BundleUnderTest(const juce::File& bundle)
    {
        juce::OwnedArray<juce::PluginDescription> found;
        benchFormats().getFormat(0)->findAllTypesForFile(found, bundle.getFullPathName());

        if (!found.isEmpty())
        {
            description = *found[0];
            loaded = create();
        }
    }

    std::unique_ptr<juce::AudioPluginInstance> create()
    {
        juce::String error;
        return benchFormats().createPluginInstance(description, loadingSetUp.sampleRate,
                                                   loadingSetUp.blockSize, error);
    }

    CheckInstances instances()
    {
        return {[this] { return create(); },
                [this](std::unique_ptr<juce::AudioPluginInstance> instance)
                { released.push_back(std::move(instance)); },
                {}};
    }

    // Runs the whole analysis once: its wall time and the outputs the checks judge.
    double analyse(AnalysisOutputs& outputs)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        {
            PluginProbe probe(loaded.get(), description, 0.0, 0.0, 0.0,
                              [this](double, int)
                              {
                                  return std::shared_ptr<juce::AudioPluginInstance>(
                                      create().release(),
                                      [this](auto* instance) { released.emplace_back(instance); });
                              });
            probe.writeLogLine = [](const juce::String&) {};

            while (!probe.step())
            {
            }

            outputs = probe.outputs();
        }
        const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;
        released.clear();
        return elapsed;
    }

    std::unique_ptr<juce::AudioPluginInstance> loaded;
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> released;

private:
    juce::PluginDescription description;
};

void wholePhase(benchmark::State& state, const std::string& bundle)
{
    BundleUnderTest plugin(bundleNamed(bundle));

    if (plugin.loaded == nullptr)
    {
        state.SkipWithError(("cannot load " + bundle).c_str());
        return;
    }

    const auto parameters = (int)ParameterCheck::automatableParameters(*plugin.loaded).size();
    AnalysisOutputs outputs;
    const auto analysisMs = plugin.analyse(outputs);
    double slowestStepMs = 0.0;
    int steps = 0;

    for (auto _ : state)
    {
        ExtraChecks checks(plugin.instances(), parameters, outputs);
        steps = checks.totalSteps;

        while (!checks.finished())
        {
            const auto start = juce::Time::getMillisecondCounterHiRes();
            checks.step();
            slowestStepMs = std::max(slowestStepMs, juce::Time::getMillisecondCounterHiRes() - start);
        }

        state.PauseTiming();
        plugin.released.clear();
        state.ResumeTiming();
    }

    state.counters["steps"] = steps;
    state.counters["slowest step ms"] = slowestStepMs;
    state.counters["analysis ms"] = analysisMs;
}

void registerAll()
{
    for (const std::string bundle : {"Gain", "ZamComp", "ZamDelay", "ZamVerb"})
        benchmark::RegisterBenchmark(("extra checks/" + bundle).c_str(), wholePhase, bundle)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(3);
}
} // namespace

// The checks run on the message thread; this thread is it.
int main(int argc, char** argv)
{
    return runBenchmarkProgram(argc, argv, registerAll);
}
