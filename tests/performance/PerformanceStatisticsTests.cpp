/*
 * Unit tests for TimingStatistics and PerformanceMonitor that build PerformanceInputs by hand
 * instead of running a session. updateAndShow repeats the page's order of work: monitor.update
 * computes the outcome, then addToGraphs plots the inputs and that outcome. The monitor keeps
 * state between calls. An update without timings keeps the previous figures, and only every second
 * update yields a log line. For that reason, the tests that step through several updates check
 * state after each call. The memory test allocates real memory and reads the process counters, so
 * its checks carry a tolerance.
 */
#include "performance/PerformanceMonitor.h"
#include "performance/TimingStatistics.h"

#include "analysis/PlainNumber.h"
#include "platform/ProcessMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <numeric>
#include <vector>

namespace
{
// One update as the session page makes it: the figures, then their points on the graphs.
PerformanceOutcome updateAndShow(PerformanceMonitor& monitor, const PerformanceInputs& in,
                                 PerformanceGraphs& graphs)
{
    // The same inputs feed both calls; the graphs get points from the outcome the monitor just
    // produced.
    const auto outcome = monitor.update(in);
    addToGraphs(graphs, in, outcome);
    return outcome;
}

// Each sample pairs a processBlock time with a callback time 10 µs longer, which lets the tests
// tell plug-in figures from callback figures.
std::vector<TimingSample> processTimes(std::vector<float> micros)
{
    std::vector<TimingSample> samples;

    for (auto value : micros)
        samples.push_back({value, value + 10.0f});

    return samples;
}

// The values 1 .. n in a shuffled order, so that the percentile has to come from a sorted copy.
std::vector<float> shuffledOneTo(int n)
{
    // Filled with 1, 2, ..., n.
    std::vector<float> values(static_cast<size_t>(n));
    std::iota(values.begin(), values.end(), 1.0f);

    // Every step swaps two entries, so the result is still a permutation of 1..n and the average
    // and maximum stay the same.
    for (size_t i = 0; i < values.size(); ++i)
        std::swap(values[i], values[(i * 7919) % values.size()]);

    return values;
}

// Memory is fixed at private 200 MB and working set 300 MB with a 150 MB baseline, so every text
// shows a plug-in increase of +50. The default 48 samples at 48000 Hz make a 1000 µs block.
PerformanceInputs inputsAt(double seconds, std::vector<TimingSample> timings, double rate = 48000.0,
                           int block = 48)
{
    PerformanceInputs in;
    in.timings = std::move(timings);
    in.seconds = seconds;
    in.sampleRate = rate;
    in.blockSize = block;
    in.memory = {200.0, 300.0};
    in.baselinePrivateMb = 150.0;
    return in;
}

size_t pointsOf(const TimeSeriesGraph& graph, int series)
{
    return graph.getSeries()[static_cast<size_t>(series)].points.size();
}
} // namespace

TEST(PerformanceStatistics, TimingFiguresFromTheDrainedSamples)
{
    struct Case
    {
        const char* what;
        std::vector<float> micros;
        double budget;
        double avg, p99, max;
        float cpuAvg, cpuMax;
    };

    // With 100 values the index is 99 and the value 100; for 199 values the index 197 holds 198,
    // and with a budget of 100 the average 100 µs is 100 % and the maximum 199 µs is 199 %.
    const Case cases[] = {
        {"one sample: all three the same", {250.0f}, 1000.0, 250.0, 250.0, 250.0, 25.0f, 25.0f},
        {"100 samples: p99 is the largest (index 99)", shuffledOneTo(100), 1000.0, 50.5, 100.0, 100.0, 5.05f,
         10.0f},
        {"1000 samples: index 990 of the sorted list", shuffledOneTo(1000), 1000.0, 500.5, 991.0, 1000.0,
         50.05f, 100.0f},
        {"199 samples: index trunc(197.01) = 197", shuffledOneTo(199), 100.0, 100.0, 198.0, 199.0, 100.0f,
         199.0f},
        {"a zero budget gives no percentages", {5.0f}, 0.0, 5.0, 5.0, 5.0, 0.0f, 0.0f},
    };

    for (const auto& c : cases)
    {
        // A fresh PerfStats for each case, so no figures carry over between cases.
        PerfStats stats;
        ASSERT_TRUE(TimingStatistics::takeTimings(stats, processTimes(c.micros), c.budget)) << c.what;
        EXPECT_DOUBLE_EQ(stats.avgMicros, c.avg) << c.what;
        EXPECT_DOUBLE_EQ(stats.p99Micros, c.p99) << c.what;
        EXPECT_DOUBLE_EQ(stats.maxMicros, c.max) << c.what;
        EXPECT_FLOAT_EQ(stats.cpuAvgPercent, c.cpuAvg) << c.what;
        EXPECT_FLOAT_EQ(stats.cpuMaxPercent, c.cpuMax) << c.what;

        // The callback figures come from the callback times (here 10 µs more than processBlock's).
        if (c.budget > 0.0)
        {
            // Callback times are the processBlock times plus 10 µs; the single 250 µs sample gives
            // 260 × 100 / 1000 = 26 %.
            EXPECT_FLOAT_EQ(stats.callbackMaxPercent, float((c.max + 10.0) * 100.0 / c.budget)) << c.what;
        }
    }

    // Every pair here agrees with an index of trunc(0.99 × count): 0.99 × 101 = 99.99 gives 99,
    // and 0.99 × 16384 = 16220.16 gives 16220.
    const std::pair<size_t, size_t> indices[] = {{1, 0},    {99, 98},    {100, 99},
                                                 {101, 99}, {1000, 990}, {16384, 16220}};

    for (const auto& [count, index] : indices)
        EXPECT_EQ(TimingStatistics::percentile99Index(count), index) << count;
}

TEST(PerformanceStatistics, BudgetIsTheBlockDurationWithRateZeroCountedAsOne)
{
    // Budget = block × 1000000 / rate; rates below one, here 0 and 0.5, are counted as 1, so the
    // block size alone sets the budget.
    EXPECT_DOUBLE_EQ(TimingStatistics::blockBudgetMicros(256, 48000.0), 256.0 * 1000000.0 / 48000.0);
    EXPECT_DOUBLE_EQ(TimingStatistics::blockBudgetMicros(256, 0.0), 256.0 * 1000000.0);
    EXPECT_DOUBLE_EQ(TimingStatistics::blockBudgetMicros(64, 0.5), 64.0 * 1000000.0);
    // plainNumber prints 5333.333... with two decimals.
    EXPECT_EQ(plainNumber(TimingStatistics::blockBudgetMicros(256, 48000.0)), "5333.33");
}

TEST(PerformanceStatistics, UpdatesAddPointsMarkersAndKeepOldFiguresWithoutAudio)
{
    // At 48 samples and 48000 Hz a block lasts exactly 1000 µs: percentages are the times / 10.
    struct Step
    {
        const char* what;
        std::vector<float> micros;
        float expectedCpuMax;
        size_t expectedMarkers;
    };

    // A marker appears once cpuMax reaches 100 %, not before; the empty step keeps cpuMax at 100
    // and adds no marker.
    const Step steps[] = {
        {"99.9 % is not over budget", {100.0f, 999.0f}, 99.9f, 0},
        {"exactly 100 % is", {100.0f, 1000.0f}, 100.0f, 1},
        {"no audio since the last update keeps the figures", {}, 100.0f, 1},
        {"far over budget", {5000.0f}, 500.0f, 2},
    };

    PerformanceMonitor monitor;
    PerformanceGraphs graphs;
    size_t timedUpdates = 0;

    for (size_t i = 0; i < std::size(steps); ++i)
    {
        const auto& step = steps[i];
        // Updates come at 0.5, 1.0, 1.5 and 2.0 s.
        updateAndShow(monitor, inputsAt(0.5 * double(i + 1), processTimes(step.micros)), graphs);
        // Only updates with timings add CPU and response points; memory and latency points are
        // added on every update.
        if (!step.micros.empty())
            ++timedUpdates;

        EXPECT_FLOAT_EQ(monitor.getStats().cpuMaxPercent, step.expectedCpuMax) << step.what;
        EXPECT_EQ(graphs.cpu.getMarkers().size(), step.expectedMarkers) << step.what;
        EXPECT_EQ(graphs.response.getMarkers().size(), step.expectedMarkers) << step.what;
        EXPECT_EQ(pointsOf(graphs.cpu, PerformanceGraphs::cpuMax), timedUpdates) << step.what;
        EXPECT_EQ(pointsOf(graphs.response, PerformanceGraphs::response99), timedUpdates) << step.what;
        EXPECT_EQ(pointsOf(graphs.memory, PerformanceGraphs::increaseSinceLoading), i + 1) << step.what;
        EXPECT_EQ(pointsOf(graphs.latency, PerformanceGraphs::reportedLatency), i + 1) << step.what;
    }

    EXPECT_EQ(graphs.cpu.getMarkers().back().text, "over budget");
    // The last marker comes from the fourth step, at 4 × 0.5 = 2.0 s.
    EXPECT_DOUBLE_EQ(graphs.cpu.getMarkers().back().time, 2.0);
    // The response reference is the block budget, 48 × 1000000 / 48000 = 1000 µs.
    EXPECT_FLOAT_EQ(graphs.response.referenceValue, 1000.0f);
    EXPECT_EQ(graphs.response.referenceLabel, "block time 1000 us");
    // Increase since loading = private 200 − baseline 150.
    EXPECT_FLOAT_EQ(graphs.memory.getSeries()[PerformanceGraphs::increaseSinceLoading].points.back().second,
                    50.0f);
    // deviceRunning is never set in inputsAt.
    EXPECT_EQ(pointsOf(graphs.cpu, PerformanceGraphs::deviceCallback), 0u) << "no device, no device points";
}

TEST(PerformanceStatistics, TextsOfOneUpdate)
{
    PerformanceMonitor monitor;
    PerformanceGraphs graphs;

    // 480 samples at 48000 Hz: a block lasts 10000 µs.
    auto in = inputsAt(3.0, processTimes({1000.0f, 2000.0f, 3100.0f}), 48000.0, 480);
    in.reportedLatency = 1000;
    in.callbackCount = 4321;
    in.deviceRunning = true;
    in.deviceCpuUsage = 0.125;
    in.lastLatency = {true, 1000, 1000, "impulse"};

    const auto first = updateAndShow(monitor, in, graphs);
    EXPECT_EQ(first.logLine, "") << "the log line comes with every second update";
    // Average (1000 + 2000 + 3100) / 3 = 2033.33 µs is 20.33 % of 10000 µs; 1000 samples at 48000
    // Hz is 20.83 ms.
    EXPECT_EQ(first.summaryText,
              "memory private 200 MB (plug-in +50)   response avg 2033.33 us / max 3100 us "
              "(block 10000 us)   latency 1000 smp = 20.83 ms   48000 Hz / 480 smp   "
              "blocks 4321");
    EXPECT_EQ(first.pluginMeterText, "avg 20.3%  max 31.0%");
    // Callback times are 10 µs longer: average 2043.33 µs is 20.4 %, maximum 3110 µs is 31.1 %.
    EXPECT_EQ(first.callbackMeterText, "avg 20.4%  max 31.1%");
    EXPECT_FLOAT_EQ(first.pluginAveragePercent, 20.333334f);
    EXPECT_FLOAT_EQ(first.callbackMaximumPercent, 31.1f);
    EXPECT_EQ(graphs.memory.figuresText, "private 200  working set 300  plug-in increase +50");
    // The device figure is deviceCpuUsage 0.125 as a percentage.
    EXPECT_EQ(graphs.cpu.figuresText, "avg 20.3 %   max 31.0 %   device 12.5 %");
    EXPECT_EQ(graphs.response.figuresText, "avg 2033.33  p99 3100  max 3100 us");
    EXPECT_EQ(graphs.latency.figuresText, "reported 1000 smp = 20.83 ms   measured 1000 smp");
    EXPECT_EQ(pointsOf(graphs.cpu, PerformanceGraphs::deviceCallback), 1u);

    // No latency measurement, a stopped device, a zero rate and no timings, so the timing figures
    // are the ones kept from the first update.
    in.lastLatency = {};
    in.deviceRunning = false;
    in.reportedLatency = -5; // a plug-in's nonsense answer still prints as a number
    in.sampleRate = 0.0;
    in.timings = {};
    const auto second = updateAndShow(monitor, in, graphs);
    // Rate 0 counts as 1, so the budget is 480 × 1000000 = 4.8e+08 µs.
    EXPECT_EQ(second.logLine,
              "cpu avg=20.3% max=31.0% | response avg=2033.33us p99=3100us max=3100us budget=4.8e+08us | "
              "callback total avg=20.4% | device cpu=12.5% | mem private=200MB (+50) ws=300MB | latency "
              "reported=-5smp");
    // -5 samples at the rate counted as 1 is -5 s, printed as -5000.00 ms; with no measurement the
    // measured part is left out.
    EXPECT_EQ(graphs.latency.figuresText, "reported -5 smp = -5000.00 ms");
    EXPECT_EQ(graphs.cpu.figuresText, "avg 20.3 %   max 31.0 %   device 12.5 %")
        << "the device figure stays when the device stops";
    // A stopped device adds no device point; the one from the first update stays.
    EXPECT_EQ(pointsOf(graphs.cpu, PerformanceGraphs::deviceCallback), 1u);

    // Third update: no log line; the fourth one has it again.
    EXPECT_EQ(updateAndShow(monitor, in, graphs).logLine, "");
    EXPECT_NE(updateAndShow(monitor, in, graphs).logLine, "");
}

TEST(PerformanceStatistics, MemoryIncreaseFollowsAnAllocation)
{
    constexpr size_t megabytes = 256;
    PerformanceMonitor monitor;
    PerformanceGraphs graphs;
    // Real process counters; a system that reports zero stops the test here.
    const auto baseline = readProcessMemory();
    ASSERT_GT(baseline.privateMb, 0.0) << "this system reports no memory counters";

    auto in = inputsAt(0.5, {});
    // The baseline is the current reading, so the first increase is about 0.
    in.baselinePrivateMb = baseline.privateMb;
    in.memory = readProcessMemory();
    updateAndShow(monitor, in, graphs);

    // Written to, so the pages really belong to the process.
    auto block = std::make_unique<char[]>(megabytes << 20);
    // Freed only after the second reading has been taken.
    std::memset(block.get(), 1, megabytes << 20);
    in.seconds = 1.0;
    in.memory = readProcessMemory();
    updateAndShow(monitor, in, graphs);
    block.reset();

    const auto& increase = graphs.memory.getSeries()[PerformanceGraphs::increaseSinceLoading].points;
    ASSERT_EQ(increase.size(), 2u);
    // 16 MB of tolerance absorbs other allocations made by the process and the test framework in
    // between.
    EXPECT_NEAR(increase[0].second, 0.0, 16.0);
    EXPECT_NEAR(increase[1].second - increase[0].second, double(megabytes), 16.0);
}
