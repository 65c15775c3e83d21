// Whole collections: "Korvane --auto-all /usr/lib/vst3" (the 17 zam-plugins) with and without screenshots,
// one run at a time and two at once, each batch's wall time and the peak memory of all its processes together
// (the batch and every run it started, sampled every 50 ms). Beside them, the quick single examination that a
// batch of light plug-ins is made of: "--auto PLUGIN --no-screenshots --seconds 0" for the Gain fixture and
// ZamComp, and the same run with its screenshots.
//
// Each benchmark runs once (a batch takes minutes); figures go into the issue notes, never into assertions.
// Run it under a display: xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/korvane_bench_batch
#include <juce_core/juce_core.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

namespace
{
// The text of a file in /proc, NUL separators as spaces. Those files report a size of 0, so they are read as
// a stream rather than by their length.
juce::String procText(const juce::File& file)
{
    juce::FileInputStream stream(file);
    juce::MemoryBlock bytes;
    if (stream.openedOk())
        stream.readIntoMemoryBlock(bytes);
    for (size_t i = 0; i < bytes.getSize(); ++i)
        if (bytes[i] == 0)
            bytes[i] = ' ';
    return bytes.toString();
}

// The resident memory, in MB, of every process whose command line names `mark` (the batch's output folder
// appears in the batch's command line and in every run's).
double residentMbOfProcessesNaming(const juce::String& mark)
{
    double kb = 0.0;
    for (const auto& entry : juce::File("/proc").findChildFiles(juce::File::findDirectories, false))
    {
        if (!entry.getFileName().containsOnly("0123456789") ||
            !procText(entry.getChildFile("cmdline")).contains(mark))
            continue;
        for (const auto& line : juce::StringArray::fromLines(procText(entry.getChildFile("status"))))
            if (line.startsWith("VmRSS:"))
                kb += line.fromFirstOccurrenceOf(":", false, false).trim().getDoubleValue();
    }
    return kb / 1024.0;
}

// Runs the program to its end while sampling the memory of its processes; the wall time in seconds.
double runMeasured(const juce::StringArray& arguments, const juce::File& out, double& peakMb, int& exitCode)
{
    std::atomic<bool> running{true};
    peakMb = 0.0;
    std::thread sampler(
        [&]
        {
            while (running)
            {
                peakMb = std::max(peakMb, residentMbOfProcessesNaming(out.getFullPathName()));
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });

    auto command = arguments;
    command.insert(0, KORVANE_APP_PATH);
    command.addArray(juce::StringArray{"--out", out.getFullPathName()});
    juce::ChildProcess program;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    exitCode = -1;
    if (program.start(command, 0) && program.waitForProcessToFinish(1800000))
        exitCode = (int)program.getExitCode();
    const auto seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
    running = false;
    sampler.join();
    return seconds;
}

void measure(benchmark::State& state, const juce::StringArray& arguments, int expectedRuns)
{
    const juce::TemporaryFile out;
    for (auto _ : state)
    {
        out.getFile().deleteRecursively();
        double peakMb = 0.0;
        int exitCode = -1;
        const auto seconds = runMeasured(arguments, out.getFile(), peakMb, exitCode);
        state.SetIterationTime(seconds);
        state.counters["wall_s"] = seconds;
        state.counters["peak_mb_all_processes"] = peakMb;
        state.counters["exit_code"] = exitCode;

        if (expectedRuns > 0)
        {
            const auto summary = juce::JSON::parse(out.getFile().getChildFile("summary.json"));
            state.counters["plugins"] = (int)summary["total"];
            state.counters["passed"] = (int)summary["counts"]["passed"];
            state.counters["per_plugin_s"] = seconds / juce::jmax(1, expectedRuns);
        }
    }
    out.getFile().deleteRecursively();
}

void batch(benchmark::State& state, bool screenshots)
{
    juce::StringArray arguments{
        "--auto-all", "/usr/lib/vst3", "--jobs", juce::String(state.range(0)), "--seconds", "0"};
    if (!screenshots)
        arguments.add("--no-screenshots");
    measure(state, arguments, 17);
}

void single(benchmark::State& state, const juce::String& plugin, bool screenshots)
{
    juce::StringArray arguments{"--auto", plugin, "--seconds", "0"};
    if (!screenshots)
        arguments.add("--no-screenshots");
    measure(state, arguments, 0);
}

const juce::String gain = juce::String(KORVANE_FIXTURE_DIR) + "/FixtureGain.vst3";
const juce::String zamComp = "/usr/lib/vst3/ZamComp.vst3";
} // namespace

BENCHMARK_CAPTURE(single, gain_no_screenshots, gain, false)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(single, zamcomp_no_screenshots, zamComp, false)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(single, gain_screenshots, gain, true)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(single, zamcomp_screenshots, zamComp, true)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(batch, zam17_no_screenshots, false)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(batch, zam17_screenshots, true)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
