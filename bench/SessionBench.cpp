// Wall time from opening a session page to its ready text, for the Gain fixture and five zam-plugins: the
// asynchronous creation, then the analysis in slices of at most 14 ms on turns of the message loop, exactly
// as a user sees it. "wall ms" is the time from opening to the ready text (the benchmark's own time also
// counts closing the page); "load ms" is the part until the instance arrived; "work ms" is the time the page
// spent creating the instance and running analysis steps, the floor the wall time cannot go below.
//
// The message loop runs as in the program, so released instances are deleted by the graveyard while later
// iterations run. Logging follows the user's setting in a throw-away home folder (on by default).
#include "session/ProbeDrive.h"
#include "session/SessionComponent.h"

#include "BenchProgram.h"

#include <benchmark/benchmark.h>

namespace
{
double now()
{
    return juce::Time::getMillisecondCounterHiRes();
}

void runMessageLoopUntil(const std::function<bool()>& done)
{
    while (!done())
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
}

void openToReady(benchmark::State& state, const juce::String& bundlePath)
{
    juce::OwnedArray<juce::PluginDescription> found;
    benchFormats().getFormat(0)->findAllTypesForFile(found, bundlePath);

    if (found.isEmpty())
    {
        state.SkipWithError("no plug-in in the bundle");
        return;
    }

    const auto description = *found[0];
    const auto readyText = readyStatusText();
    double wallMs = 0.0;
    double loadMs = 0.0;
    double workMs = 0.0;

    for (auto _ : state)
    {
        const auto start = now();
        SessionComponent page(description, benchDevices(), benchFormats());
        runMessageLoopUntil([&] { return page.getState() != ExaminationState::loading; });
        loadMs += now() - start;

        if (page.getState() == ExaminationState::failed)
        {
            state.SkipWithError(page.getExamination().getErrorText().toRawUTF8());
            return;
        }

        runMessageLoopUntil([&] { return page.getStatusLabel().getText() == readyText; });
        wallMs += now() - start;
        workMs += page.getExamination().getProbe()->loadMs + page.getExamination().getAnalysisWorkMs();
    }

    state.counters["wall ms"] = benchmark::Counter(wallMs, benchmark::Counter::kAvgIterations);
    state.counters["load ms"] = benchmark::Counter(loadMs, benchmark::Counter::kAvgIterations);
    state.counters["work ms"] = benchmark::Counter(workMs, benchmark::Counter::kAvgIterations);
}
// One benchmark per plug-in, each opening it three times.
void registerOpenToReady()
{
    for (const auto& [name, path] :
         {std::pair<const char*, juce::String>{"Gain fixture", KORVANE_FIXTURE_DIR "/FixtureGain.vst3"},
          {"ZamComp", "/usr/lib/vst3/ZamComp.vst3"},
          {"ZamEQ2", "/usr/lib/vst3/ZamEQ2.vst3"},
          {"ZamDelay", "/usr/lib/vst3/ZamDelay.vst3"},
          {"ZaMaximX2", "/usr/lib/vst3/ZaMaximX2.vst3"},
          {"ZamVerb", "/usr/lib/vst3/ZamVerb.vst3"}})
        benchmark::RegisterBenchmark((juce::String("open to ready/") + name).toRawUTF8(), openToReady, path)
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
}
} // namespace

int main(int argc, char** argv)
{
    return runBenchmarkProgram(argc, argv, registerOpenToReady);
}
