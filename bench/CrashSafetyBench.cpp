// What the crash safety costs: reading a plug-in file in a child copy of the program against reading it in
// this process, and an automation run of the Gain fixture under its supervisor against the same run
// unsupervised (the child started directly with --supervised). Wall times; the program under test is the
// built Korvane.
#include "platform/ChildProgram.h"
#include "selection/PluginFileReader.h"

#include "BenchProgram.h"

#include <benchmark/benchmark.h>

namespace
{
const juce::String gainBundle = KORVANE_FIXTURE_DIR "/FixtureGain.vst3";
const juce::File program{KORVANE_APP_PATH};

void readInChild(benchmark::State& state)
{
    for (auto _ : state)
        if (readPluginFile(juce::File(gainBundle), 60000, program).found.size() != 1)
            state.SkipWithError("the child did not describe the Gain fixture");
}

void readInProcess(benchmark::State& state)
{
    juce::VST3PluginFormat format;
    for (auto _ : state)
    {
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile(found, gainBundle);
        benchmark::DoNotOptimize(found.size());
    }
}

void automationRun(benchmark::State& state, bool supervised)
{
    const auto out = juce::File::createTempFile("bench-auto");
    for (auto _ : state)
    {
        juce::StringArray command{program.getFullPathName()};
        if (!supervised)
            command.add("--supervised");
        for (const auto& argument : {juce::String("--auto"), gainBundle, juce::String("--seconds"),
                                     juce::String("1"), juce::String("--out"), out.getFullPathName()})
            command.add(argument);
        ChildProgram run(command, 1);
        juce::String output;
        const auto ending = run.waitForEnd(300000, output);
        if (!ending.has_value() || ending->bySignal || ending->code != 0)
            state.SkipWithError("the automation run did not end with 0");
    }
    out.deleteRecursively();
}
void registerCrashSafetyBenchmarks()
{
    benchmark::RegisterBenchmark("read the Gain fixture/in a child", readInChild)
        ->Iterations(10)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("read the Gain fixture/in this process", readInProcess)
        ->Iterations(10)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    for (const auto supervised : {false, true})
        benchmark::RegisterBenchmark(supervised ? "automation run of Gain/supervised"
                                                : "automation run of Gain/unsupervised",
                                     automationRun, supervised)
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
}
} // namespace

int main(int argc, char** argv)
{
    return runBenchmarkProgram(argc, argv, registerCrashSafetyBenchmarks);
}
