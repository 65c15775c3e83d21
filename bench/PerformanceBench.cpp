// The Performance tab's costs on the message thread: one statistics update with a full timing ring, painting
// the four graphs with ten minutes of points, and the latency measurement (which blocks the message thread)
// for the Gain and Delay fixtures and for ZamComp from zam-plugins.
#include "analysis/LatencyMeasurement.h"
#include "engine/KorvaneEngine.h"
#include "instance/SharedInstance.h"
#include "performance/PerformancePanel.h"

#include "BenchProgram.h"

#include <benchmark/benchmark.h>

#include <random>

namespace
{
constexpr int ringSize = 16384;

std::vector<TimingSample> fullRing()
{
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> micros(200.0f, 1500.0f);
    std::vector<TimingSample> samples(ringSize);

    for (auto& sample : samples)
        sample = {micros(random), micros(random) + 50.0f};

    return samples;
}

PerformanceInputs inputsAt(double seconds)
{
    PerformanceInputs in;
    in.seconds = seconds;
    in.sampleRate = 48000.0;
    in.blockSize = 256;
    in.memory = {250.0, 300.0};
    in.baselinePrivateMb = 200.0;
    in.deviceRunning = true;
    in.deviceCpuUsage = 0.2;
    return in;
}

void updateWithFullRing(benchmark::State& state)
{
    PerformancePanel panel;
    PerformanceMonitor monitor;
    const auto ring = fullRing();
    double seconds = 0.0;

    for (auto _ : state)
    {
        auto in = inputsAt(seconds += 0.5);
        in.timings = ring; // a drain hands over a fresh vector each time
        const auto outcome = monitor.update(in);
        panel.show(in, outcome);
        benchmark::DoNotOptimize(outcome);
    }
}

void paintTenMinutes(benchmark::State& state)
{
    PerformancePanel panel;
    PerformanceMonitor monitor;
    panel.setSize(1280, 880);
    panel.timeSpanChooser.setSelectedId(600, juce::sendNotificationSync);
    const auto ring = fullRing();

    // Ten minutes of updates every 0.5 s, with a short ring each (the painting does not depend on it).
    for (double seconds = 0.5; seconds <= 600.0; seconds += 0.5)
    {
        auto in = inputsAt(seconds);
        in.timings.assign(ring.begin(), ring.begin() + 96);
        panel.show(in, monitor.update(in));
    }

    juce::Image image(juce::Image::ARGB, 1280, 880, true);

    for (auto _ : state)
    {
        juce::Graphics g(image);
        panel.paintEntireComponent(g, true);
    }

    state.counters["points per series"] =
        static_cast<double>(panel.getGraphs().cpu.getSeries().front().points.size());
}

void measure(benchmark::State& state, const juce::String& bundlePath)
{
    juce::OwnedArray<juce::PluginDescription> found;
    benchFormats().getFormat(0)->findAllTypesForFile(found, bundlePath);

    if (found.isEmpty())
    {
        state.SkipWithError("no plug-in in the bundle");
        return;
    }

    const auto stereo = juce::AudioChannelSet::stereo();
    LatencyResult result;

    for (auto _ : state)
        result = measureLatency(benchFormats(), *found[0], 48000.0, 256, stereo, stereo);

    state.counters["measured smp"] = result.measuredSamples;
}
// The Slow fixture busy-waits 1000 µs per block and 6000 µs in every 200th: 1025 µs on average. The engine
// plays it offline at 48000 Hz / 256 for the iteration's time; the figure is the measured mean over that.
void slowFixtureAccuracy(benchmark::State& state)
{
    juce::OwnedArray<juce::PluginDescription> found;
    benchFormats().getFormat(0)->findAllTypesForFile(found, KORVANE_FIXTURE_DIR "/FixtureSlow.vst3");
    juce::String error;
    auto instance = makeSharedInstance(benchFormats().createPluginInstance(*found[0], 48000.0, 256, error));

    if (instance == nullptr)
    {
        state.SkipWithError(error.toRawUTF8());
        return;
    }

    KorvaneEngine engine;
    engine.setPlugin(instance);
    engine.preparePlugin(48000.0, 256, juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo());
    engine.startOffline(48000.0, 256, 2);
    std::vector<TimingSample> all, drained;

    for (auto _ : state)
    {
        for (int i = 0; i < 10; ++i)
        {
            juce::Thread::sleep(500);
            engine.drainTimings(drained);
            all.insert(all.end(), drained.begin(), drained.end());
        }
    }

    engine.stopOffline();
    engine.setPlugin({});

    double sum = 0.0;
    for (const auto& sample : all)
        sum += sample.processBlockMicros;

    const auto mean = sum / static_cast<double>(std::max<size_t>(1, all.size()));
    state.counters["blocks"] = static_cast<double>(all.size());
    state.counters["mean us"] = mean;
    state.counters["mean / 1025 us"] = mean / 1025.0;
}
// The statistics, the graphs, the timing accuracy and one latency benchmark per plug-in.
void registerPerformanceBenchmarks()
{
    benchmark::RegisterBenchmark("updatePerformance/full ring", updateWithFullRing)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("paint four graphs/1280x880, 10 min", paintTenMinutes)
        ->Unit(benchmark::kMillisecond);

    benchmark::RegisterBenchmark("timing accuracy/Slow fixture", slowFixtureAccuracy)
        ->Iterations(2)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();

    for (const auto& [name, path] :
         {std::pair<const char*, juce::String>{"Gain fixture", KORVANE_FIXTURE_DIR "/FixtureGain.vst3"},
          {"Delay fixture", KORVANE_FIXTURE_DIR "/FixtureDelay.vst3"},
          {"ZamComp", "/usr/lib/vst3/ZamComp.vst3"}})
        benchmark::RegisterBenchmark((juce::String("measureLatency/") + name).toRawUTF8(), measure, path)
            ->Iterations(10)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
}
} // namespace

int main(int argc, char** argv)
{
    return runBenchmarkProgram(argc, argv, registerPerformanceBenchmarks);
}
