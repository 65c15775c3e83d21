// How long the list page takes for a full scan of /usr/lib/vst3, and to show a cached list of the same size.
//
// The program frame points HOME and TMPDIR at a fresh folder, so the user's cache and crash record are left
// alone. The first scan in a process loads every module; later scans in the same process find the modules
// loaded already, so the cold scan is measured once, before the warm ones. A scan is timed as the user sees
// it: from building the page until its 10 Hz timer has collected the finished scan, so the figures include up
// to 100 ms of waiting for the next tick.
#include "selection/ListPanel.h"
#include "selection/PluginListCache.h"

#include "BenchProgram.h"

#include <benchmark/benchmark.h>

namespace
{
const juce::FileSearchPath systemFolder{"/usr/lib/vst3"};

void scanToTheEnd(benchmark::State& state)
{
    int rows = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        PluginListCache::file().deleteFile();
        state.ResumeTiming();

        ListPanel page(benchFormats(), systemFolder);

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
        ListPanel page(benchFormats(), systemFolder);

        while (page.isScanning())
            juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    }

    int rows = 0;

    for (auto _ : state)
    {
        ListPanel page(benchFormats(), systemFolder);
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
    return runBenchmarkProgram(argc, argv);
}
