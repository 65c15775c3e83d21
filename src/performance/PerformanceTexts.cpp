/*
 * Formats one update's figures as the graph figure lines, the meter text, the summary and the log
 * line. The on-screen texts pass their words through `tr` and their numbers through `plainNumber`
 * or `oneDecimal`. `logLine` uses fixed English keys instead. Two local helpers give every text
 * the same memory increase and the same reported-latency wording. `summary` and `logLine`
 * recompute the block time with the same function and inputs the monitor uses, so the budget they
 * show matches the one the percentages were computed against.
 */
#include "performance/PerformanceTexts.h"

#include "analysis/LatencyTexts.h"
#include "analysis/PlainNumber.h"
#include "look/LanguageTable.h"
#include "performance/TimingStatistics.h"

namespace
{
// Private memory gained since the baseline, in MB.
double increaseMb(const PerformanceInputs& in)
{
    return in.memory.privateMb - in.baselinePrivateMb;
}

// The sample count followed by its millisecond equivalent with two decimals, in the form "480 smp
// = 10.00 ms".
juce::String reportedLatencyText(const PerformanceInputs& in)
{
    return juce::String(in.reportedLatency) +
           " smp = " + juce::String(latencyMilliseconds(in.reportedLatency, in.sampleRate), 2) + " ms";
}
} // namespace

juce::String PerformanceTexts::memoryFigures(const PerformanceInputs& in)
{
    return tr("private") + " " + plainNumber(in.memory.privateMb) + "  " + tr("working set") + " " +
           plainNumber(in.memory.workingSetMb) + "  " + tr("plug-in increase") + " +" +
           plainNumber(increaseMb(in));
}

juce::String PerformanceTexts::cpuFigures(const PerfStats& stats)
{
    auto text = tr("avg") + " " + oneDecimal(stats.cpuAvgPercent) + " %   " + tr("max") + " " +
                oneDecimal(stats.cpuMaxPercent) + " %";

    // The device part is left out entirely while the device load is zero.
    if (stats.deviceCpuPercent > 0.0f)
        text << "   " << tr("device") << " " << plainNumber(stats.deviceCpuPercent) << " %";

    return text;
}

juce::String PerformanceTexts::responseFigures(const PerfStats& stats)
{
    return tr("avg") + " " + plainNumber(stats.avgMicros) + "  p99 " + plainNumber(stats.p99Micros) + "  " +
           tr("max") + " " + plainNumber(stats.maxMicros) + " us";
}

juce::String PerformanceTexts::latencyFigures(const PerformanceInputs& in)
{
    auto text = tr("reported") + " " + reportedLatencyText(in);

    // The measured latency is shown only after a successful measurement, and in samples only.
    if (in.lastLatency.ok)
        text << "   " << tr("measured") << " " << in.lastLatency.measuredSamples << " smp";

    return text;
}

juce::String PerformanceTexts::meterText(float averagePercent, float maximumPercent)
{
    return tr("avg") + " " + oneDecimal(averagePercent) + "%  " + tr("max") + " " +
           oneDecimal(maximumPercent) + "%";
}

juce::String PerformanceTexts::summary(const PerformanceInputs& in, const PerfStats& stats)
{
    // Recomputed from the inputs rather than passed in; same function and arguments as
    // `PerformanceMonitor::update`, so the numbers agree.
    const auto budget = TimingStatistics::blockBudgetMicros(in.blockSize, in.sampleRate);

    // The sample rate shown is clamped to at least 1 Hz, the same clamp `blockBudgetMicros`
    // applies, so it matches the rate the block time came from.
    return tr("memory") + " " + tr("private") + " " + plainNumber(in.memory.privateMb) + " MB (" +
           tr("plug-in") + " +" + plainNumber(increaseMb(in)) + ")   " + tr("response") + " " + tr("avg") +
           " " + plainNumber(stats.avgMicros) + " us / " + tr("max") + " " + plainNumber(stats.maxMicros) +
           " us (" + tr("block") + " " + plainNumber(budget) + " us)   " + tr("latency") + " " +
           reportedLatencyText(in) + "   " + plainNumber(std::max(in.sampleRate, 1.0)) + " Hz / " +
           juce::String(in.blockSize) + " smp   " + tr("blocks") + " " + juce::String(in.callbackCount);
}

juce::String PerformanceTexts::logLine(const PerformanceInputs& in, const PerfStats& stats)
{
    const auto budget = TimingStatistics::blockBudgetMicros(in.blockSize, in.sampleRate);

    // Keys are fixed English words separated by "=" and "|"; only the callback average is written,
    // not its maximum.
    return "cpu avg=" + oneDecimal(stats.cpuAvgPercent) + "% max=" + oneDecimal(stats.cpuMaxPercent) +
           "% | response avg=" + plainNumber(stats.avgMicros) + "us p99=" + plainNumber(stats.p99Micros) +
           "us max=" + plainNumber(stats.maxMicros) + "us budget=" + plainNumber(budget) +
           "us | callback total avg=" + oneDecimal(stats.callbackAvgPercent) +
           "% | device cpu=" + plainNumber(stats.deviceCpuPercent) +
           "% | mem private=" + plainNumber(in.memory.privateMb) + "MB (+" + plainNumber(increaseMb(in)) +
           ") ws=" + plainNumber(in.memory.workingSetMb) +
           "MB | latency reported=" + juce::String(in.reportedLatency) + "smp";
}
