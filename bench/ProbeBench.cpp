// How long each kind of analysis step takes, for the Gain fixture and for ZamComp, ZamDelay and ZamVerb from
// zam-plugins, the whole analysis of 106 steps back to back, and where a fresh-instance step's time goes.
//
// Fresh instances are made as the program makes them (same description, same format manager, 48000 Hz / 512),
// and, as in the program, their deletion is deferred: it happens outside the timed region, as the program's
// graveyard does it seconds later. One iteration of a rate or block-size benchmark runs every value of its
// list once; the "per step" counter is the average wall time of one step. Times are wall-clock times, as the
// session page's 14 ms budget per slice is.
#include "BenchProgram.h"
#include "analysis/NoiseTest.h"
#include "analysis/PluginProbe.h"
#include "instance/SetUps.h"

#include <benchmark/benchmark.h>

#include <map>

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

    bool isLoaded() const { return loaded != nullptr; }

    std::unique_ptr<PluginProbe> makeProbe()
    {
        auto probe = std::make_unique<PluginProbe>(loaded.get(), description, 0.0, 0.0, 0.0,
                                                   [this](double, int)
                                                   {
                                                       return std::shared_ptr<juce::AudioPluginInstance>(
                                                           create().release(), [this](auto* instance)
                                                           { released.emplace_back(instance); });
                                                   });
        probe->writeLogLine = [](const juce::String&) {};
        return probe;
    }

    void deleteReleasedInstances() { released.clear(); }

    std::unique_ptr<juce::AudioPluginInstance> create()
    {
        juce::String error;
        return benchFormats().createPluginInstance(description, loadingSetUp.sampleRate,
                                                   loadingSetUp.blockSize, error);
    }

private:
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> loaded;
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> released;
};

// Runs `work` once per iteration on a probe of the bundle; `stepsPerIteration` steps make one iteration.
template <typename Work>
void measure(benchmark::State& state, const std::string& bundle, int stepsPerIteration, Work work)
{
    BundleUnderTest plugin(bundleNamed(bundle));

    if (!plugin.isLoaded())
    {
        state.SkipWithError(("cannot load " + bundle).c_str());
        return;
    }

    auto probe = plugin.makeProbe();

    for (auto _ : state)
    {
        work(*probe);

        state.PauseTiming();
        plugin.deleteReleasedInstances();
        state.ResumeTiming();
    }

    state.counters["per step"] = benchmark::Counter(
        stepsPerIteration, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void layoutSteps(benchmark::State& state, const std::string& bundle)
{
    measure(state, bundle, 58,
            [](PluginProbe& probe)
            {
                probe.layoutResults.clear();

                for (int i = 0; i < 58; ++i)
                    probe.probeLayout(i);
            });
}

void matrixSteps(benchmark::State& state, const std::string& bundle)
{
    measure(state, bundle, 23,
            [](PluginProbe& probe)
            {
                for (int r = 0; r < 23; ++r)
                    probe.probeMatrixRow(r);
            });
}

void sampleRateSteps(benchmark::State& state, const std::string& bundle)
{
    measure(state, bundle, 13,
            [](PluginProbe& probe)
            {
                for (const auto rate : PluginProbe::probeSampleRates())
                    benchmark::DoNotOptimize(probe.runProbeCase(rate, 256));
            });
}

void blockSizeSteps(benchmark::State& state, const std::string& bundle)
{
    measure(state, bundle, 9,
            [](PluginProbe& probe)
            {
                for (const auto blockSize : PluginProbe::probeBlockSizes())
                    benchmark::DoNotOptimize(probe.runProbeCase(48000.0, blockSize));
            });
}

void reprepareStep(benchmark::State& state, const std::string& bundle)
{
    measure(state, bundle, 1, [](PluginProbe& probe) { probe.testReprepare(); });
}

void doublePrecisionStep(benchmark::State& state, const std::string& bundle)
{
    measure(state, bundle, 1, [](PluginProbe& probe) { probe.testDoublePrecision(); });
}

void probeConstruction(benchmark::State& state, const std::string& bundle)
{
    BundleUnderTest plugin(bundleNamed(bundle));

    if (!plugin.isLoaded())
    {
        state.SkipWithError(("cannot load " + bundle).c_str());
        return;
    }

    for (auto _ : state)
        benchmark::DoNotOptimize(plugin.makeProbe());
}

// The 22 fresh-instance steps taken apart: creating the instance, its prepare (the host's setupProcessing
// and activation), the rest of the noise test (the blocks, the checks and the release), and deleting it. Each
// counter is the sum over the 22 steps. With `keepInstances` every instance lives until the 22 steps are
// done, as in the program, whose graveyard deletes them seconds later; without, each is deleted before the
// next is made, which shows what the live instances cost a plug-in that allocates much when created.
void freshInstancePhases(benchmark::State& state, const std::string& bundle, bool keepInstances)
{
    BundleUnderTest plugin(bundleNamed(bundle));

    if (!plugin.isLoaded())
    {
        state.SkipWithError(("cannot load " + bundle).c_str());
        return;
    }

    std::vector<std::pair<double, int>> cases;

    for (const auto rate : PluginProbe::probeSampleRates())
        cases.emplace_back(rate, 256);

    for (const auto blockSize : PluginProbe::probeBlockSizes())
        cases.emplace_back(48000.0, blockSize);

    std::map<std::string, double> sums;
    const auto now = [] { return juce::Time::getMillisecondCounterHiRes(); };

    for (auto _ : state)
    {
        std::vector<std::unique_ptr<juce::AudioPluginInstance>> kept;

        for (const auto& [rate, blockSize] : cases)
        {
            const auto start = now();
            auto instance = plugin.create();
            const auto created = now();
            const auto result = runNoiseTest(*instance, rate, blockSize);
            const auto tested = now();

            if (keepInstances)
                kept.push_back(std::move(instance));

            instance.reset();
            const auto deleted = now();

            sums["create ms"] += created - start;
            sums["prepare ms"] += result.prepareMs;
            sums["blocks and release ms"] += tested - created - result.prepareMs;
            sums["delete ms"] += deleted - tested;
        }
    }

    for (const auto& [name, ms] : sums)
        state.counters[name] = benchmark::Counter(ms, benchmark::Counter::kAvgIterations);
}

// The label after the step; the last step's label is already "done".
juce::String kindOfStep(const juce::String& label)
{
    if (label == "done")
        return "64-bit";

    if (label.startsWith("sample rate") || label.startsWith("block size"))
        return label.upToLastOccurrenceOf(" ", false, false);

    return label.upToFirstOccurrenceOf(" ", false, false);
}

void wholeAnalysis(benchmark::State& state, const std::string& bundle)
{
    BundleUnderTest plugin(bundleNamed(bundle));

    if (!plugin.isLoaded())
    {
        state.SkipWithError(("cannot load " + bundle).c_str());
        return;
    }

    std::map<juce::String, double> slowestMs; // by step kind

    for (auto _ : state)
    {
        state.PauseTiming();
        auto probe = plugin.makeProbe();
        state.ResumeTiming();

        while (probe->stepsDone < probe->totalSteps)
        {
            const auto start = juce::Time::getMillisecondCounterHiRes();
            probe->step();
            const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;
            auto& slowest = slowestMs["slowest " + kindOfStep(probe->stepLabel) + " ms"];
            slowest = std::max(slowest, elapsed);
        }

        state.PauseTiming();
        probe.reset();
        plugin.deleteReleasedInstances();
        state.ResumeTiming();
    }

    for (const auto& [name, ms] : slowestMs)
        state.counters[name.toStdString()] = ms;
}

void registerAll()
{
    for (const std::string bundle : {"Gain", "ZamComp", "ZamDelay", "ZamVerb"})
    {
        for (const auto keep : {false, true})
            benchmark::RegisterBenchmark(("22 fresh-instance steps taken apart/" + bundle +
                                          (keep ? "/instances kept" : "/each deleted at once"))
                                             .c_str(),
                                         freshInstancePhases, bundle, keep)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        benchmark::RegisterBenchmark(("probe construction/" + bundle).c_str(), probeConstruction, bundle)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("58 layout steps/" + bundle).c_str(), layoutSteps, bundle)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("23 matrix steps/" + bundle).c_str(), matrixSteps, bundle)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("13 sample-rate steps/" + bundle).c_str(), sampleRateSteps, bundle)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("9 block-size steps/" + bundle).c_str(), blockSizeSteps, bundle)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("re-prepare step/" + bundle).c_str(), reprepareStep, bundle)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("64-bit step/" + bundle).c_str(), doublePrecisionStep, bundle)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("all 106 steps/" + bundle).c_str(), wholeAnalysis, bundle)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
}
} // namespace

// The probe runs on the message thread; this thread is it.
int main(int argc, char** argv)
{
    return runBenchmarkProgram(argc, argv, registerAll);
}
