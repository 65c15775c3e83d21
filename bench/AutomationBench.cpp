// Wall time of whole automation runs ("Korvane --auto PLUGIN --seconds 1"), each the real program on the
// current display, for the Gain fixture, ZamComp and ZamVerb, split by the run's own timing in report.json
// into work (starting the program, opening, loading and analysing the plug-in until the page is ready;
// writing the report and ending) and waiting (the audio test's fixed length; the screenshot phases' settle
// delays). The statistics of the run's last update (report.json's "performance") come with each run: the
// plug-in's processBlock time and its share of the block time while the audio test and screenshots played.
//
// Run it under a display: xvfb-run -a build/bench/korvane_bench_automation
#include <juce_core/juce_core.h>

#include <benchmark/benchmark.h>

namespace
{
void wholeRun(benchmark::State& state, const juce::String& plugin)
{
    const juce::TemporaryFile outFolder;
    double wall = 0.0, ready = 0.0, audioTest = 0.0, screenshots = 0.0, processMicros = 0.0, cpuPercent = 0.0;

    for (auto _ : state)
    {
        outFolder.getFile().deleteRecursively();
        juce::ChildProcess program;
        const auto start = juce::Time::getMillisecondCounterHiRes();
        if (!program.start(juce::StringArray{KORVANE_APP_PATH, "--auto", plugin, "--seconds", "1", "--out",
                                             outFolder.getFile().getFullPathName()},
                           0) ||
            !program.waitForProcessToFinish(300000) || program.getExitCode() != 0)
        {
            state.SkipWithError("the automation run failed");
            return;
        }
        const auto seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;

        const auto report =
            juce::JSON::parse(outFolder.getFile().getChildFile("report.json").loadFileAsString());
        const auto timing = report["timing"];
        const double readyAt = timing["readySeconds"];
        const double audioTestEnd = timing["audioTestEndSeconds"];
        const double reportAt = timing["reportSeconds"];
        state.SetIterationTime(seconds);
        wall += seconds;
        ready += readyAt;
        audioTest += audioTestEnd - readyAt;
        screenshots += reportAt - audioTestEnd;
        processMicros += static_cast<double>(report["performance"]["processAvgMicros"]);
        cpuPercent += static_cast<double>(report["performance"]["cpuAvgPercent"]);
    }

    const auto runs = static_cast<double>(state.iterations());
    state.counters["wall_s"] = wall / runs;
    state.counters["work_open_to_ready_s"] = ready / runs;
    state.counters["wait_audio_test_s"] = audioTest / runs;
    state.counters["wait_screenshots_s"] = screenshots / runs;
    state.counters["work_start_and_end_s"] = (wall - ready - audioTest - screenshots) / runs;
    state.counters["waiting_share"] = (audioTest + screenshots) / wall;
    state.counters["process_avg_us"] = processMicros / runs;
    state.counters["cpu_avg_percent"] = cpuPercent / runs;
    outFolder.getFile().deleteRecursively();
}

const juce::String fixture = juce::String(KORVANE_FIXTURE_DIR) + "/FixtureGain.vst3";
} // namespace

BENCHMARK_CAPTURE(wholeRun, Gain, fixture)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(2);
BENCHMARK_CAPTURE(wholeRun, ZamComp, juce::String("/usr/lib/vst3/ZamComp.vst3"))
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(wholeRun, ZamVerb, juce::String("/usr/lib/vst3/ZamVerb.vst3"))
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(2);

BENCHMARK_MAIN();
