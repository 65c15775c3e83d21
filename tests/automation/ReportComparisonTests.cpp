/*
 * Unit tests of compareReports on reports built in memory, and of parseComparisonOptions. flatGain
 * builds a minimal report whose magnitude and static curve are both shifted by one gain. The tests
 * compare such a report with itself, with a gain change, and with edited verdicts, latency,
 * release, phase and CPU. The order of arguments is the current report first and the baseline
 * second. changed lists every quantity whose result is not "same", using its name from
 * comparedResultNames.
 */
#include "automation/ComparisonOptions.h"
#include "automation/ReportComparison.h"

#include <gtest/gtest.h>

// Two reports of one plug-in compared: what moved beyond its tolerance is named with its point and both
// values, and nothing else is.
namespace
{
// A report of an effect whose response is a flat gain: two outputs, a sweep from 20 Hz to 20 kHz, a static
// curve that follows the input, a release and the CPU of a run played offline.
ReportRecord flatGain(double gainDb)
{
    // Each section is optional and is set here explicitly, so the comparison sees only what is
    // filled in.
    ReportRecord r;
    r.plugin = ReportPlugin{};
    r.plugin->format = "VST3";
    r.plugin->name = "Fixture Level";
    r.analysis = ReportAnalysis{};
    ReportNoiseTest rate;
    rate.sampleRate = 44100.0;
    rate.ok = true;
    r.analysis->sampleRates = {rate};
    r.analysis->reprepareRan = r.analysis->reprepareOk = true;
    r.extraChecks = ReportExtraChecks{0, {{"state", "passed", "", ""}}};
    r.latency = ReportLatency{0, true, 0, 0, ""};
    // The engine's block size is the 256 quoted in the CPU note at the end of the verdicts test.
    r.engine = ReportEngine{48000.0, 256, 100, 0.0, 2, 2, 2, 2, 0};
    r.performance = ReportPerformance{};
    r.performance->cpuAvgPercent = 1.0;

    ResponseRecord response;
    response.frequencyResponse = ResponseRecord::Linear{};
    auto& linear = *response.frequencyResponse;
    linear.sweepStartHz = 20.0;
    linear.sweepEndHz = 20000.0;
    linear.frequenciesHz = {10.0, 1000.0, 10000.0, 24000.0}; // the first and last outside the sweep
    response.dynamics = ResponseRecord::Dynamics{};
    // Each output's static curve is its input level plus gainDb, so a gain change shifts every
    // point by exactly that gain.
    response.dynamics->inputDbfs = {-60.0, -30.0, 0.0};
    for (int output = 1; output <= 2; ++output)
    {
        // Every one of the four frequencies gets gainDb, with zero phase and a third curve of
        // zeros.
        linear.channels.push_back({output, "", 0, true, std::vector<double>(4, gainDb),
                                   std::vector<double>(4, 0.0), std::vector<double>(4, 0.0)});
        response.dynamics->channels.push_back(
            {output, {-60.0 + gainDb, -30.0 + gainDb, gainDb}, {true, true, true}, std::nullopt, 50.0});
    }
    r.response = response;
    return r;
}

Tolerances none()
{
    // All seven tolerance fields are zero, unlike Tolerances{}, which holds the defaults.
    return {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
}

juce::StringArray changed(const ComparisonRecord& comparison)
{
    juce::StringArray names;
    for (const auto& q : comparison.quantities)
        if (q.result != ComparedResult::same)
            names.add(q.name + ": " + comparedResultNames[(size_t)q.result]);
    return names;
}
} // namespace

TEST(ReportComparison, TheSameReportComparedWithItselfDiffersNowhereEvenWithEveryToleranceZero)
{
    const auto report = flatGain(0.0);
    const auto comparison = compareReports(report, report, none(), "baseline/report.json");
    EXPECT_EQ(comparison.regressions, 0);
    EXPECT_EQ(comparison.fixed, 0);
    EXPECT_TRUE(changed(comparison).isEmpty()) << changed(comparison).joinIntoString("\n");
    EXPECT_GE(comparison.quantities.size(), 14u) << "verdicts, latencies, two outputs' curves and times, CPU";
}

TEST(ReportComparison, AGainChangeMovesTheMagnitudeAndStaticCurveByExactlyItAndNothingElse)
{
    // The current report is 6.0206 dB below a baseline at 0, and the default tolerances are used.
    const auto comparison = compareReports(flatGain(-6.0206), flatGain(0.0), Tolerances{}, "b");
    EXPECT_EQ(changed(comparison),
              juce::StringArray({"magnitude out 1: changed", "magnitude out 2: changed",
                                 "static curve out 1: changed", "static curve out 2: changed"}));
    EXPECT_EQ(comparison.regressions, 4);

    for (const auto& q : comparison.quantities)
    {
        if (q.name != "magnitude out 1")
            continue;
        // Only the points inside the sweep count; each names its frequency, both values and the tolerance.
        ASSERT_EQ(q.differences.size(), 2u);
        EXPECT_EQ(q.differences[0].at, "1000 Hz");
        // Baseline 0 minus current -6.0206 gives 6.0206.
        EXPECT_DOUBLE_EQ(*q.differences[0].baseline - *q.differences[0].current, 6.0206);
        EXPECT_EQ(differenceLine(q, q.differences[1]),
                  "magnitude out 1 at 10000 Hz: 0 dB in the baseline, -6.0206 dB now (tolerance 0.1 dB)");
    }

    // Within a tolerance wider than the change, nothing moved.
    auto wide = Tolerances{};
    // 6.1 dB is wider than the 6.0206 dB change for both the magnitude and the static curve.
    wide.magnitudeDb = wide.staticDb = 6.1;
    EXPECT_EQ(compareReports(flatGain(-6.0206), flatGain(0.0), wide, "b").regressions, 0);
}

TEST(ReportComparison, VerdictsTimesLatencyAndCpuEachByTheirOwnRule)
{
    auto before = flatGain(0.0);
    auto now = flatGain(0.0);
    now.analysis->sampleRates[0].ok = false;                                             // passed -> failed
    before.analysis->reprepareOk = false;                                                // failed -> passed
    now.extraChecks->results.push_back({"lifecycle", "passed", "", ""});                 // new
    now.latency->measuredSamples = 1;                                                    // exact by default
    now.response->dynamics->channels[0].releaseMs = 54.0;                                // within 10 %
    now.response->dynamics->channels[1].releaseMs = 56.0;                                // beyond
    now.performance->cpuAvgPercent = 1.4;                                                // within 50 %
    // 359 against 0 is a 1 degree step around the circle, within the 2 degree default, so phase is
    // absent from the expected list.
    now.response->frequencyResponse->channels[0].phaseDegrees = {0.0, 359.0, -1.0, 0.0}; // 1 degree round

    // The CPU moved from 1.0 to 1.4, which is 40 %, within the 50 % default, and the release of
    // output 1 is 8 % off, within 10 %. Neither appears among the changes.
    EXPECT_EQ(
        changed(compareReports(now, before, Tolerances{}, "b")),
        juce::StringArray({"sample rate 44100: regressed", "re-prepare: fixed", "lifecycle: only in this run",
                           "measured latency: changed", "release out 2: changed"}));

    // CPU load of a run played on another driver or block size is not compared at all.
    now.performance->cpuAvgPercent = 10.0;
    now.engine->blockSize = 512;
    const auto comparison = compareReports(now, before, Tolerances{}, "b");
    // back() assumes CPU is the last quantity compareReports adds.
    const auto& cpu = comparison.quantities.back();
    EXPECT_EQ(cpu.name, "CPU");
    EXPECT_EQ(cpu.result, ComparedResult::notCompared);
    EXPECT_EQ(cpu.note, "played on offline, block size 256 in the baseline, on offline, block size 512 now");
}

TEST(ReportComparison, TolerancesAreReadFromTheirOptionsAndBadValuesAreRefused)
{
    // A relative --baseline is resolved against this folder.
    const auto folder = juce::File::getCurrentWorkingDirectory();
    const auto read = [&folder](const juce::StringArray& arguments)
    { return parseComparisonOptions(arguments, folder); };

    const auto options = read(
        {"--baseline", "old", "--tolerance-db", "0", "--tolerance-percent", "2.5", "--fail-on-regressions"});
    EXPECT_EQ(options.problem, "");
    EXPECT_EQ(*options.baseline, folder.getChildFile("old"));
    EXPECT_EQ(options.tolerances.magnitudeDb, 0.0);
    EXPECT_EQ(options.tolerances.timePercent, 2.5);
    // Only --tolerance-db and --tolerance-percent were given, so the phase tolerance keeps its
    // default of 2 degrees.
    EXPECT_EQ(options.tolerances.phaseDegrees, 2.0);
    EXPECT_TRUE(options.failOnRegressions);

    EXPECT_EQ(read({"--baseline", "b", "--tolerance-phase", "-1"}).problem,
              "--tolerance-phase needs a number of at least 0, not \"-1\"");
    EXPECT_EQ(read({"--baseline", "b", "--tolerance-thd-db", "loud"}).problem,
              "--tolerance-thd-db needs a number of at least 0, not \"loud\"");
    // --fail-on-regressions without --baseline is refused on its own.
    EXPECT_EQ(read({"--fail-on-regressions"}).problem, "--fail-on-regressions needs --baseline");
}
