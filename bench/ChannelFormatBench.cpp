// How long the channel-format steps of the analysis take on real plug-ins: one layout step (three layout
// questions), one matrix row (23 questions) and collecting the bus records (every channel count 1..64 per
// bus). The probe runs these on the message thread within a 14 ms budget per slice (one turn of the message
// loop), checked between steps.
//
// The plug-ins are the Gain fixture of this build and ZamComp from /usr/lib/vst3 (Debian's zam-plugins); a
// missing one is skipped. Each iteration takes the next catalogue format or matrix row in turn, so the figure
// is the mean over all of them.
#include "channels/FormatCatalogue.h"
#include "channels/LayoutProbing.h"

#include "BenchProgram.h"
#include "instance/SetUps.h"

#include <benchmark/benchmark.h>

namespace
{
struct LoadedPlugin
{
    juce::String name;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::AudioProcessor::BusesLayout defaultLayout;
};

void layoutStep(benchmark::State& state, LoadedPlugin* plugin)
{
    const auto catalogue = buildFormatCatalogue();
    size_t next = 0;

    for (auto _ : state)
    {
        benchmark::DoNotOptimize(probeLayout(*plugin->instance, plugin->defaultLayout, catalogue[next]));
        next = (next + 1) % catalogue.size();
    }
}

void matrixRow(benchmark::State& state, LoadedPlugin* plugin)
{
    const auto formats = buildMatrixFormats();
    int next = 0;

    for (auto _ : state)
    {
        benchmark::DoNotOptimize(probeMatrixRow(*plugin->instance, plugin->defaultLayout, formats, next));
        next = (next + 1) % (int)formats.size();
    }
}

void busInfos(benchmark::State& state, LoadedPlugin* plugin)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(collectBusInfos(*plugin->instance));
}
} // namespace

int main(int argc, char** argv)
{
    return runInBenchmarkFrame(
        [&]
        {
            // The instances end with this function, inside the frame.
            std::vector<LoadedPlugin> loaded;

            for (const char* name : {"Gain", "ZamComp"})
                if (auto instance = loadBundle(name, loadingSetUp.sampleRate, loadingSetUp.blockSize))
                {
                    auto layout = instance->getBusesLayout();
                    loaded.push_back({name, std::move(instance), layout});
                }

            for (auto& plugin : loaded)
            {
                const auto suffix = plugin.name.toStdString();
                benchmark::RegisterBenchmark(("layoutStep/" + suffix).c_str(), layoutStep, &plugin)
                    ->Unit(benchmark::kMicrosecond);
                benchmark::RegisterBenchmark(("matrixRow/" + suffix).c_str(), matrixRow, &plugin)
                    ->Unit(benchmark::kMicrosecond);
                benchmark::RegisterBenchmark(("busInfos/" + suffix).c_str(), busInfos, &plugin)
                    ->Unit(benchmark::kMillisecond);
            }

            return runSelectedBenchmarks(argc, argv);
        });
}
