// The Response tab's measurement, whole, for the Gain fixture, ZamComp, ZamEQ2 and ZamVerb: every step back
// to back on a fresh instance (made as the program makes it, 48000 Hz), with the time of each part and the
// slowest single step (the longest one step of the measurement holds the message loop). Wall-clock times.
#include "BenchProgram.h"

#include "response/ResponseMeasurement.h"

#include <benchmark/benchmark.h>

#include <map>

namespace
{
void wholeMeasurement(benchmark::State& state, const std::string& bundle)
{
    juce::OwnedArray<juce::PluginDescription> found;
    benchFormats().getFormat(0)->findAllTypesForFile(found, bundleNamed(bundle).getFullPathName());

    if (found.isEmpty())
    {
        state.SkipWithError(("cannot load " + bundle).c_str());
        return;
    }

    std::map<std::string, double> partMs;
    double slowestStepMs = 0.0;
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> released;

    for (auto _ : state)
    {
        state.PauseTiming();
        juce::String error;
        auto instance = benchFormats().createPluginInstance(*found[0], 48000.0, 256, error);
        state.ResumeTiming();

        ResponseMeasurement measurement(std::move(instance), 48000.0,
                                        [&](std::unique_ptr<juce::AudioPluginInstance> done)
                                        { released.push_back(std::move(done)); });

        while (!measurement.finished())
        {
            const auto part = measurement.currentLabel().toStdString();
            const auto start = juce::Time::getMillisecondCounterHiRes();
            measurement.step();
            const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;
            partMs[part] += elapsed / (double)state.max_iterations;
            slowestStepMs = std::max(slowestStepMs, elapsed);
        }

        state.PauseTiming();
        released.clear();
        state.ResumeTiming();
    }

    for (const auto& [part, ms] : partMs)
        if (!part.empty())
            state.counters[part + " ms"] = ms;

    state.counters["slowest step ms"] = slowestStepMs;
}
} // namespace

int main(int argc, char** argv)
{
    return runBenchmarkProgram(argc, argv,
                               []
                               {
                                   for (const std::string bundle : {"Gain", "ZamComp", "ZamEQ2", "ZamVerb"})
                                       benchmark::RegisterBenchmark(("response/" + bundle).c_str(),
                                                                    wholeMeasurement, bundle)
                                           ->Unit(benchmark::kMillisecond)
                                           ->UseRealTime()
                                           ->Iterations(3);
                               });
}
