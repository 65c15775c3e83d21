// How long the list page takes for a full scan of /usr/lib/vst3, and to show a cached list of the same size.
//
// HOME and TMPDIR point at a temporary folder, so the user's cache and crash record are left alone. The first
// scan in a process loads every module; later scans in the same process find the modules loaded already, so
// the cold scan is measured once, before the warm ones. A scan is timed as the user sees it: from building
// the page until its 10 Hz timer has collected the finished scan, so the figures include up to 100 ms of
// waiting for the next tick.
#include "selection/ListPanel.h"
#include "selection/PluginListCache.h"

#include <benchmark/benchmark.h>
#include <cstdlib>

namespace
{
const juce::FileSearchPath systemFolder{"/usr/lib/vst3"};

// Lives in main(), inside the JUCE initialiser's lifetime.
juce::AudioPluginFormatManager* formatManager = nullptr;

juce::AudioPluginFormatManager& formats()
{
    return *formatManager;
}

void scanToTheEnd(benchmark::State& state)
{
    int rows = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        PluginListCache::file().deleteFile();
        state.ResumeTiming();

        ListPanel page(formats(), systemFolder);

        while (page.isScanning())
            juce::MessageManager::getInstance()->runDispatchLoopUntil(1);

        rows = (int)page.getRows().size();
    }

    state.counters["plug-ins"] = rows;
}

void scanColdModules(benchmark::State& state)
{
    scanToTheEnd(state);
}

void scanLoadedModules(benchmark::State& state)
{
    scanToTheEnd(state);
}

void showCachedList(benchmark::State& state)
{
    {
        // The cache the scan benchmarks left behind was deleted before their last run; make it again.
        ListPanel page(formats(), systemFolder);

        while (page.isScanning())
            juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    }

    int rows = 0;

    for (auto _ : state)
    {
        ListPanel page(formats(), systemFolder);
        page.setSize(1280, 880);
        benchmark::DoNotOptimize(page.createComponentSnapshot(page.getLocalBounds()));

        if (page.isScanning())
            state.SkipWithError("the cached list was not used");

        rows = (int)page.getRows().size();
    }

    state.counters["plug-ins"] = rows;
}
} // namespace

BENCHMARK(scanColdModules)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(scanLoadedModules)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(showCachedList)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    const auto home = juce::File::createTempFile("bench-home");
    home.getChildFile("tmp").createDirectory();
    setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv("TMPDIR", home.getChildFile("tmp").getFullPathName().toRawUTF8(), 1);
    unsetenv("XDG_CONFIG_HOME");

    int result = 1;
    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        juce::AudioPluginFormatManager manager;
        manager.addFormat(new juce::VST3PluginFormat());
        formatManager = &manager;
        benchmark::Initialize(&argc, argv);

        if (!benchmark::ReportUnrecognizedArguments(argc, argv))
        {
            benchmark::RunSpecifiedBenchmarks();
            benchmark::Shutdown();
            result = 0;
        }
    }

    home.deleteRecursively();
    return result;
}
