/*
 * Turns one update's inputs into figures and texts, and then plots them. `update` computes the
 * block time and folds any new timings into the `PerfStats` kept in the monitor. It adds the
 * device load and copies the figures and their `PerformanceTexts` strings into a
 * `PerformanceOutcome`. `addToGraphs` then takes that outcome, with the same inputs, and adds
 * points, markers and figure texts to each graph before repainting them all. Because the stats and
 * the update counter persist in the monitor, each update's outcome reflects every earlier call.
 */
#include "performance/PerformanceMonitor.h"

#include "analysis/LatencyTexts.h"
#include "analysis/PlainNumber.h"
#include "look/LanguageTable.h"
#include "performance/PerformanceTexts.h"
#include "performance/TimingStatistics.h"

PerformanceOutcome PerformanceMonitor::update(const PerformanceInputs& in)
{
    PerformanceOutcome outcome;
    // Computed first because the CPU percentages are measured against it: 512 samples at 48000 Hz
    // give 512 × 1000000 / 48000 ≈ 10667 us.
    outcome.budgetMicros = TimingStatistics::blockBudgetMicros(in.blockSize, in.sampleRate);
    outcome.timingsTaken = TimingStatistics::takeTimings(stats, in.timings, outcome.budgetMicros);

    // Only a running device refreshes the device load; otherwise the last value stays in `stats`.
    // The usage is a fraction, so 0.25 becomes 25 %.
    if (in.deviceRunning)
        stats.deviceCpuPercent = static_cast<float>(in.deviceCpuUsage * 100.0);

    // A copy of the kept stats, so an update without timings still reports the previous CPU and
    // response figures.
    outcome.stats = stats;
    outcome.pluginAveragePercent = stats.cpuAvgPercent;
    outcome.pluginMaximumPercent = stats.cpuMaxPercent;
    outcome.pluginMeterText = PerformanceTexts::meterText(stats.cpuAvgPercent, stats.cpuMaxPercent);
    outcome.callbackAveragePercent = stats.callbackAvgPercent;
    outcome.callbackMaximumPercent = stats.callbackMaxPercent;
    outcome.callbackMeterText =
        PerformanceTexts::meterText(stats.callbackAvgPercent, stats.callbackMaxPercent);
    outcome.summaryText = PerformanceTexts::summary(in, stats);

    // The counter is incremented before the test, so update 1 has no log line, update 2 has one,
    // and so on every other update.
    if (++updates % 2 == 0)
        outcome.logLine = PerformanceTexts::logLine(in, stats);

    return outcome;
}

void addToGraphs(PerformanceGraphs& graphs, const PerformanceInputs& in, const PerformanceOutcome& outcome)
{
    const auto t = in.seconds;
    const auto& stats = outcome.stats;
    const auto budget = outcome.budgetMicros;

    // Kept figures from an earlier update are not plotted again at a new time, so these series
    // only gain points when timings arrived.
    if (outcome.timingsTaken)
    {
        graphs.cpu.addPoint(PerformanceGraphs::cpuAverage, t, stats.cpuAvgPercent);
        graphs.cpu.addPoint(PerformanceGraphs::cpuMax, t, stats.cpuMaxPercent);
        graphs.response.addPoint(PerformanceGraphs::responseAverage, t, static_cast<float>(stats.avgMicros));
        graphs.response.addPoint(PerformanceGraphs::response99, t, static_cast<float>(stats.p99Micros));
        graphs.response.addPoint(PerformanceGraphs::responseMax, t, static_cast<float>(stats.maxMicros));

        graphs.response.referenceValue = static_cast<float>(budget);
        graphs.response.referenceLabel = tr("block time") + " " + plainNumber(budget) + " us";
        graphs.response.showReference = true;

        // At 100 % the slowest block took the whole block time; the marker goes on both graphs at
        // the same time.
        if (stats.cpuMaxPercent >= 100.0f)
        {
            graphs.cpu.addMarker(t, tr("over budget"));
            graphs.response.addMarker(t, tr("over budget"));
        }
    }

    if (in.deviceRunning)
        graphs.cpu.addPoint(PerformanceGraphs::deviceCallback, t, stats.deviceCpuPercent);

    // Negative when private memory has fallen below the baseline.
    const auto increase = in.memory.privateMb - in.baselinePrivateMb;
    graphs.memory.addPoint(PerformanceGraphs::privateMemory, t, static_cast<float>(in.memory.privateMb));
    graphs.memory.addPoint(PerformanceGraphs::workingSet, t, static_cast<float>(in.memory.workingSetMb));
    graphs.memory.addPoint(PerformanceGraphs::increaseSinceLoading, t, static_cast<float>(increase));

    graphs.latency.addPoint(PerformanceGraphs::reportedLatency, t,
                            static_cast<float>(latencyMilliseconds(in.reportedLatency, in.sampleRate)));

    graphs.memory.figuresText = PerformanceTexts::memoryFigures(in);
    graphs.cpu.figuresText = PerformanceTexts::cpuFigures(stats);
    graphs.response.figuresText = PerformanceTexts::responseFigures(stats);
    graphs.latency.figuresText = PerformanceTexts::latencyFigures(in);

    for (auto* graph : graphs.all())
        graph->repaint();
}
