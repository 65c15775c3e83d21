/*
 * Compares two runs' response records and appends one ComparedQuantity per named quantity to the
 * caller's list. compareResponses takes the frequency response, harmonic distortion and dynamics
 * in that order; comparePart checks that both runs measured a part, perOutput pairs channels by
 * output number and lists outputs found in one run only, and compareCurve or the attack and
 * release helper test values against the tolerances through movedBeyond. A quantity with no point
 * beyond tolerance keeps the result a fresh ComparedQuantity has.
 */
#include "automation/ResponseComparison.h"

#include "analysis/PlainNumber.h"

#include <cmath>

namespace
{
using Levels = ResponseRecord::Levels;

// Copies plain values into Levels, the type compareCurve takes, so linear curves share it with THD
// and the static curve.
Levels levelsOf(const std::vector<double>& values)
{
    return Levels(values.begin(), values.end());
}

// Linear search by output number; with duplicate outputs the first wins, and nullptr means the run
// has no such output.
template <typename Channel>
const Channel* channelOf(const std::vector<Channel>& channels, int output)
{
    for (const auto& channel : channels)
        if (channel.output == output)
            return &channel;
    return nullptr;
}

struct CurvePart
{
    const char* name;
    const char* unit;
    double tolerance;
    // Set for phase, whose values are compared around the circle instead of on a line.
    bool wrapDegrees;
};

// Compares values given at points `at` (the same points in both runs where `inside` allows).
ComparedQuantity compareCurve(const CurvePart& part, int output, const std::vector<double>& points,
                              const char* pointUnit, const Levels& baseline, const Levels& current,
                              const std::function<bool(double point)>& inside)
{
    ComparedQuantity q;
    // Gives names such as "magnitude out 2".
    q.name = juce::String(part.name) + " out " + juce::String(output);
    q.unit = part.unit;
    q.tolerance = part.tolerance;

    // Callers pass empty points when the runs' point lists differ, so e.g. 200 values in each run
    // at other frequencies give 0 points and land here as "(200 in the baseline, 200 now)".
    if (baseline.size() != current.size() || baseline.size() != points.size())
    {
        q.result = ComparedResult::notCompared;
        q.note = "measured at other points (" + juce::String((int)baseline.size()) + " in the baseline, " +
                 juce::String((int)current.size()) + " now)";
        return q;
    }

    // Points outside `inside` are skipped; each remaining point is tested on absolute difference,
    // listed with its position and both values.
    for (size_t i = 0; i < points.size(); ++i)
        if (inside(points[i]) &&
            movedBeyond(baseline[i], current[i], part.tolerance, false, part.wrapDegrees))
            q.differences.push_back({plainNumber(points[i]) + " " + pointUnit, baseline[i], current[i]});

    if (!q.differences.empty())
        q.result = ComparedResult::changed;
    return q;
}

ComparedQuantity onlyInOne(const juce::String& name, bool inBaseline)
{
    ComparedQuantity q;
    q.name = name;
    q.result = inBaseline ? ComparedResult::onlyInBaseline : ComparedResult::onlyInThisRun;
    return q;
}

// Appends one quantity per output of the baseline and of this run, `compare` for the outputs both have.
template <typename Channel, typename Compare>
void perOutput(const std::vector<Channel>& current, const std::vector<Channel>& baseline,
               const juce::StringArray& names, std::vector<ComparedQuantity>& into, Compare compare)
{
    // Baseline outputs come first in baseline order, then outputs only this run has; compare
    // receives the current channel, then the baseline one.
    for (const auto& b : baseline)
    {
        if (const auto* c = channelOf(current, b.output))
            compare(*c, b);
        else
            for (const auto& name : names)
                into.push_back(onlyInOne(name + " out " + juce::String(b.output), true));
    }
    for (const auto& c : current)
        if (channelOf(baseline, c.output) == nullptr)
            for (const auto& name : names)
                into.push_back(onlyInOne(name + " out " + juce::String(c.output), false));
}

bool measured(const ResponseRecord::LinearChannel& channel)
{
    // Counts as measured when the channel has no failure text and at least one magnitude value.
    return channel.failure.isEmpty() && !channel.magnitudeDb.empty();
}

void compareLinear(const ResponseRecord::Linear& current, const ResponseRecord::Linear& baseline,
                   const Tolerances& t, std::vector<ComparedQuantity>& into)
{
    // Only frequencies inside both sweeps count: 20 to 20000 Hz now against 10 to 16000 Hz before
    // compares 20 to 16000 Hz.
    const auto low = juce::jmax(current.sweepStartHz, baseline.sweepStartHz);
    const auto high = juce::jmin(current.sweepEndHz, baseline.sweepEndHz);
    const auto inside = [low, high](double hz) { return hz >= low && hz <= high; };
    const bool samePoints = current.frequenciesHz == baseline.frequenciesHz;

    perOutput(
        current.channels, baseline.channels, {"magnitude", "phase"}, into,
        [&](const ResponseRecord::LinearChannel& c, const ResponseRecord::LinearChannel& b)
        {
            // Measured in just one run: magnitude and phase are both listed as present only in the
            // run that measured them.
            if (measured(c) != measured(b))
            {
                for (const auto* name : {"magnitude", "phase"})
                    into.push_back(
                        onlyInOne(juce::String(name) + " out " + juce::String(c.output), measured(b)));
                return;
            }
            // Measured in neither run: nothing is appended for this output.
            if (!measured(c))
                return;
            const auto& points = samePoints ? current.frequenciesHz : std::vector<double>{};
            into.push_back(compareCurve({"magnitude", "dB", t.magnitudeDb, false}, c.output, points, "Hz",
                                        levelsOf(b.magnitudeDb), levelsOf(c.magnitudeDb), inside));
            into.push_back(compareCurve({"phase", "degrees", t.phaseDegrees, true}, c.output, points, "Hz",
                                        levelsOf(b.phaseDegrees), levelsOf(c.phaseDegrees), inside));
        });
}

void compareHarmonics(const ResponseRecord::Harmonics& current, const ResponseRecord::Harmonics& baseline,
                      const Tolerances& t, std::vector<ComparedQuantity>& into)
{
    // Exact equality of the level lists; any difference makes each output's THD notCompared.
    const auto& points =
        current.levelsDbfs == baseline.levelsDbfs ? current.levelsDbfs : std::vector<double>{};
    perOutput(current.channels, baseline.channels, {"THD"}, into,
              [&](const ResponseRecord::HarmonicChannel& c, const ResponseRecord::HarmonicChannel& b)
              {
                  into.push_back(compareCurve({"THD", "dB", t.thdDb, false}, c.output, points, "dBFS",
                                              b.thdDb, c.thdDb, [](double) { return true; }));
              });
}

void compareDynamics(const ResponseRecord::Dynamics& current, const ResponseRecord::Dynamics& baseline,
                     const Tolerances& t, std::vector<ComparedQuantity>& into)
{
    const auto& points = current.inputDbfs == baseline.inputDbfs ? current.inputDbfs : std::vector<double>{};
    perOutput(
        current.channels, baseline.channels, {"static curve", "attack", "release"}, into,
        [&](const ResponseRecord::DynamicsChannel& c, const ResponseRecord::DynamicsChannel& b)
        {
            into.push_back(compareCurve({"static curve", "dB", t.staticDb, false}, c.output, points, "dBFS",
                                        b.outputDbfs, c.outputDbfs, [](double) { return true; }));
            // Attack and release are compared relatively: with a 10 ms baseline and a 20 percent
            // tolerance, 12.5 ms moved beyond 2 ms and is changed, while 11.9 ms is not; a time
            // present in only one run counts as changed.
            const auto time = [&](const char* name, std::optional<double> before, std::optional<double> now)
            {
                ComparedQuantity q;
                q.name = juce::String(name) + " out " + juce::String(c.output);
                q.unit = "%";
                q.tolerance = t.timePercent;
                const auto text = [](std::optional<double> ms)
                { return ms.has_value() ? plainNumber(*ms) + " ms" : juce::String("none"); };
                q.baseline = text(before);
                q.current = text(now);
                if (movedBeyond(before, now, t.timePercent, true))
                {
                    q.result = ComparedResult::changed;
                    // The difference has no point label, since a time is one value rather than a
                    // curve.
                    q.differences.push_back({{}, before, now});
                }
                into.push_back(q);
            };
            time("attack", b.attackMs, c.attackMs);
            time("release", b.releaseMs, c.releaseMs);
        });
}

// A part measured in one run and not in the other is listed once under its own name.
template <typename Part, typename Compare>
void comparePart(const char* name, const std::optional<Part>& current, const std::optional<Part>& baseline,
                 std::vector<ComparedQuantity>& into, Compare compare)
{
    // A part counts only when present without failure text; absent or failed in both runs, nothing
    // is appended.
    const bool inCurrent = current.has_value() && current->failure.isEmpty();
    const bool inBaseline = baseline.has_value() && baseline->failure.isEmpty();
    if (inCurrent && inBaseline)
        compare(*current, *baseline);
    else if (inCurrent != inBaseline)
        into.push_back(onlyInOne(name, inBaseline));
}
} // namespace

bool movedBeyond(std::optional<double> baseline, std::optional<double> current, double tolerance,
                 bool relative, bool wrapDegrees)
{
    // One value missing counts as moved, both missing as unchanged.
    if (!baseline.has_value() || !current.has_value())
        return baseline.has_value() != current.has_value();
    auto difference = std::abs(*current - *baseline);
    if (wrapDegrees)
        difference = std::abs(std::remainder(*current - *baseline, 360.0));
    // Strictly greater: a difference equal to the tolerance passes; relative with a zero baseline
    // allows no difference at all.
    return difference > (relative ? std::abs(*baseline) * tolerance / 100.0 : tolerance);
}

void compareResponses(const ResponseRecord& current, const ResponseRecord& baseline,
                      const Tolerances& tolerances, std::vector<ComparedQuantity>& into)
{
    comparePart("frequency response", current.frequencyResponse, baseline.frequencyResponse, into,
                [&](const auto& c, const auto& b) { compareLinear(c, b, tolerances, into); });
    comparePart("harmonic distortion", current.harmonicDistortion, baseline.harmonicDistortion, into,
                [&](const auto& c, const auto& b) { compareHarmonics(c, b, tolerances, into); });
    comparePart("dynamics", current.dynamics, baseline.dynamics, into,
                [&](const auto& c, const auto& b) { compareDynamics(c, b, tolerances, into); });
}
