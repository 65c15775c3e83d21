#pragma once
#include "automation/JsonFields.h"

/** How far a compared quantity may move before it counts as changed. Each has an option of its own
    (toleranceOptions). */
struct Tolerances
{
    double magnitudeDb = 0.1;
    double phaseDegrees = 2.0;
    double thdDb = 1.0;
    double staticDb = 0.1;     // the static curve's output level
    double timePercent = 10.0; // attack and release
    double cpuPercent = 50.0;  // the plug-in's CPU in the audio test
    double latencySamples = 0.0;

    template <typename Io, typename Self>
    static void describe(Io& io, Self& s)
    {
        io.field("magnitudeDb", s.magnitudeDb);
        io.field("phaseDegrees", s.phaseDegrees);
        io.field("thdDb", s.thdDb);
        io.field("staticDb", s.staticDb);
        io.field("timePercent", s.timePercent);
        io.field("cpuPercent", s.cpuPercent);
        io.field("latencySamples", s.latencySamples);
    }
};

/** What became of one quantity against the baseline. `changed` and `regressed` are regressions
    (--fail-on-regressions); the others never fail a run. */
enum class ComparedResult
{
    same,      // within its tolerance
    changed,   // moved beyond its tolerance
    regressed, // a verdict that was not a failure is one now
    fixed,     // a failure that is not one any more
    onlyInBaseline,
    onlyInThisRun,
    notCompared // the runs differ in a way that makes the figures incomparable (note says how)
};

inline constexpr const char* comparedResultNames[] = {
    "same", "changed", "regressed", "fixed", "only in baseline", "only in this run", "not compared"};

/** One point where a quantity moved beyond its tolerance: at a frequency or level ("1000 Hz", "-6 dBFS"), or
    "" for a single figure. A value that was not measurable is empty. */
struct ComparedDifference
{
    juce::String at;
    std::optional<double> baseline, current;

    template <typename Io, typename Self>
    static void describe(Io& io, Self& s)
    {
        io.field("at", s.at);
        io.field("baseline", s.baseline);
        io.field("current", s.current);
    }
};

/** One compared quantity: a verdict ("sample rate 44100", an extra check), a latency, a curve of one output
    ("magnitude out 1"), a time or the CPU. */
struct ComparedQuantity
{
    juce::String name;
    ComparedResult result = ComparedResult::same;
    juce::String baseline, current; // a verdict or figure as text; empty for a curve
    juce::String unit;              // of the values and the tolerance; empty for a verdict
    double tolerance = 0.0;
    std::vector<ComparedDifference> differences; // the points beyond the tolerance
    juce::String note;

    bool isRegression() const
    {
        return result == ComparedResult::changed || result == ComparedResult::regressed;
    }

    template <typename Io, typename Self>
    static void describe(Io& io, Self& s)
    {
        io.field("name", s.name);
        io.choice("result", s.result, comparedResultNames);
        io.field("baseline", s.baseline);
        io.field("current", s.current);
        io.field("unit", s.unit);
        io.field("tolerance", s.tolerance);
        io.field("differences", s.differences);
        io.field("note", s.note);
    }
};

/** The `comparison` section of report.json and of a summary.json record: this run against a baseline. */
struct ComparisonRecord
{
    juce::String baseline; // the baseline's report.json
    Tolerances tolerances;
    int regressions = 0; // quantities changed or regressed
    int fixed = 0;
    std::vector<ComparedQuantity> quantities;

    template <typename Io, typename Self>
    static void describe(Io& io, Self& s)
    {
        io.field("baseline", s.baseline);
        io.field("tolerances", s.tolerances);
        io.field("regressions", s.regressions);
        io.field("fixed", s.fixed);
        io.field("quantities", s.quantities);
    }
};

/** "magnitude out 1 at 1000 Hz: -6.02 dB in the baseline, -12.04 dB now (tolerance 0.1 dB)", or the
    verdicts' "passed in the baseline, failed now". */
juce::String differenceLine(const ComparedQuantity& quantity, const ComparedDifference& difference);
juce::String quantityLine(const ComparedQuantity& quantity);
