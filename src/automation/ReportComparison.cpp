/*
 * Compares a current report with a baseline, one ComparedQuantity at a time: pass/fail verdicts
 * matched by name, reported and measured latency, the responses through compareResponses, and CPU
 * load. compareReports collects them in that order and tallies regressions and fixes.
 * differenceLine and quantityLine turn a quantity back into a readable sentence.
 */
#include "automation/ReportComparison.h"

#include "analysis/PlainNumber.h"
#include "automation/ResponseComparison.h"

#include <map>

namespace
{
// The verdicts of one report by quantity name, in the report's order.
using Verdicts = std::vector<std::pair<juce::String, juce::String>>;

juce::String passedOrFailed(bool ok)
{
    return ok ? "passed" : "failed";
}

// Verdicts come first from the analysis, then from the extra checks, whose kind text serves as the
// verdict. A sample rate or block size that was not recorded is named with 0.
Verdicts verdictsOf(const ReportRecord& report)
{
    Verdicts verdicts;
    if (report.analysis.has_value())
    {
        const auto& a = *report.analysis;
        for (const auto& test : a.sampleRates)
            verdicts.push_back(
                {"sample rate " + plainNumber(test.sampleRate.value_or(0.0)), passedOrFailed(test.ok)});
        for (const auto& test : a.blockSizes)
            verdicts.push_back(
                {"block size " + plainNumber(test.blockSize.value_or(0.0)), passedOrFailed(test.ok)});
        verdicts.push_back({"re-prepare", a.reprepareRan ? passedOrFailed(a.reprepareOk) : "did not run"});
        verdicts.push_back({"64-bit processing",
                            a.doubleReported && a.doubleTested ? passedOrFailed(a.doubleOk) : "not claimed"});
    }
    if (report.extraChecks.has_value())
        for (const auto& check : report.extraChecks->results)
            verdicts.push_back({check.name, check.kind});
    return verdicts;
}

// A linear search that returns the first match, so with duplicate names every later entry is
// compared against the first one.
const juce::String* find(const Verdicts& verdicts, const juce::String& name)
{
    for (const auto& [key, verdict] : verdicts)
        if (key == name)
            return &verdict;
    return nullptr;
}

// The order of the tests matters: a missing side wins over everything else. Next, equal texts give
// same. A current "failed" counts as a regression even if the baseline said "did not run". Only
// after that does a baseline "failed" count as fixed. For example, "passed" then "failed" is
// regressed, "failed" then "passed" is fixed, and "passed" then "not claimed" is changed. A
// missing side leaves its text empty.
ComparedQuantity verdictQuantity(const juce::String& name, const juce::String* baseline,
                                 const juce::String* current)
{
    ComparedQuantity q;
    q.name = name;
    q.baseline = baseline != nullptr ? *baseline : juce::String();
    q.current = current != nullptr ? *current : juce::String();
    if (baseline == nullptr || current == nullptr)
        q.result = baseline == nullptr ? ComparedResult::onlyInThisRun : ComparedResult::onlyInBaseline;
    else if (*baseline == *current)
        q.result = ComparedResult::same;
    else if (*current == "failed")
        q.result = ComparedResult::regressed;
    else if (*baseline == "failed")
        q.result = ComparedResult::fixed;
    else
        q.result = ComparedResult::changed;
    return q;
}

// The quantities follow the baseline's order; names that only the current report has are appended
// after them.
void compareVerdicts(const ReportRecord& current, const ReportRecord& baseline,
                     std::vector<ComparedQuantity>& into)
{
    const auto now = verdictsOf(current);
    const auto before = verdictsOf(baseline);
    for (const auto& [name, verdict] : before)
        into.push_back(verdictQuantity(name, &verdict, find(now, name)));
    for (const auto& [name, verdict] : now)
        if (find(before, name) == nullptr)
            into.push_back(verdictQuantity(name, nullptr, &verdict));
}

// The result is set only when the value moved beyond the tolerance. That case records a single
// difference with an empty position, so differenceLine prints no "at" part for it.
ComparedQuantity figureQuantity(const juce::String& name, const juce::String& unit,
                                std::optional<double> baseline, std::optional<double> current,
                                double tolerance, bool relative)
{
    ComparedQuantity q;
    q.name = name;
    q.unit = unit;
    q.tolerance = tolerance;
    const auto text = [](std::optional<double> value)
    { return value.has_value() ? plainNumber(*value) : juce::String("not measured"); };
    q.baseline = text(baseline);
    q.current = text(current);
    if (movedBeyond(baseline, current, tolerance, relative))
    {
        q.result = ComparedResult::changed;
        q.differences.push_back({{}, baseline, current});
    }
    return q;
}

// A measurement that did not succeed counts as not measured, not as a number.
std::optional<double> measuredLatency(const ReportRecord& report)
{
    if (report.latency.has_value() && report.latency->measuredOk)
        return report.latency->measuredSamples;
    return std::nullopt;
}

// Each latency is compared only when both reports have the section, with an absolute tolerance in
// samples.
void compareLatency(const ReportRecord& current, const ReportRecord& baseline, const Tolerances& t,
                    std::vector<ComparedQuantity>& into)
{
    if (current.plugin.has_value() && baseline.plugin.has_value())
        into.push_back(figureQuantity("reported latency", "samples", baseline.plugin->reportedLatencySamples,
                                      current.plugin->reportedLatencySamples, t.latencySamples, false));
    if (current.latency.has_value() && baseline.latency.has_value())
        into.push_back(figureQuantity("measured latency", "samples", measuredLatency(baseline),
                                      measuredLatency(current), t.latencySamples, false));
}

juce::String playedOn(const ReportRecord& report)
{
    const auto driver = report.driver.has_value() && report.driver->deviceOpen ? report.driver->requested
                                                                               : juce::String("offline");
    // This reads engine without a check, so callers must first make sure the report has one, as
    // compareCpu does.
    return driver + ", block size " + juce::String(report.engine->blockSize);
}

// CPU time is noisy and depends on the device: only runs that played alike are compared, and with a wide
// tolerance.
void compareCpu(const ReportRecord& current, const ReportRecord& baseline, const Tolerances& t,
                std::vector<ComparedQuantity>& into)
{
    if (!current.performance.has_value() || !baseline.performance.has_value() ||
        !current.engine.has_value() || !baseline.engine.has_value())
        return;
    auto q = figureQuantity("CPU", "%", baseline.performance->cpuAvgPercent,
                            current.performance->cpuAvgPercent, t.cpuPercent, true);
    // When the runs played on different drivers or block sizes, the figures are still shown as
    // texts. The differences are cleared so that quantityLine gives the note instead of a
    // difference line.
    if (playedOn(current) != playedOn(baseline))
    {
        q.result = ComparedResult::notCompared;
        q.differences.clear();
        q.note = "played on " + playedOn(baseline) + " in the baseline, on " + playedOn(current) + " now";
    }
    into.push_back(q);
}
} // namespace

// The quantities are appended in a fixed order: verdicts, latency, response, then CPU.
ComparisonRecord compareReports(const ReportRecord& current, const ReportRecord& baseline,
                                const Tolerances& tolerances, const juce::String& baselinePath)
{
    ComparisonRecord comparison;
    comparison.baseline = baselinePath;
    comparison.tolerances = tolerances;
    auto& quantities = comparison.quantities;

    compareVerdicts(current, baseline, quantities);
    compareLatency(current, baseline, tolerances, quantities);
    if (current.response.has_value() && baseline.response.has_value())
        compareResponses(*current.response, *baseline.response, tolerances, quantities);
    else if (current.response.has_value() != baseline.response.has_value())
    {
        ComparedQuantity response;
        response.name = "response";
        response.result =
            baseline.response.has_value() ? ComparedResult::onlyInBaseline : ComparedResult::onlyInThisRun;
        quantities.push_back(response);
    }
    compareCpu(current, baseline, tolerances, quantities);

    // The totals are counted after all quantities are in, so a notCompared CPU entry adds to
    // neither total.
    for (const auto& q : quantities)
    {
        comparison.regressions += q.isRegression() ? 1 : 0;
        comparison.fixed += q.result == ComparedResult::fixed ? 1 : 0;
    }
    return comparison;
}

// Gives an empty string when the report has no plug-in section; otherwise format, manufacturer,
// name and unique id joined by "|".
juce::String pluginIdentity(const ReportRecord& report)
{
    if (!report.plugin.has_value())
        return {};
    const auto& p = *report.plugin;
    return p.format + "|" + p.manufacturer + "|" + p.name + "|" + p.uniqueId;
}

juce::String differenceLine(const ComparedQuantity& q, const ComparedDifference& d)
{
    const auto value = [&q](std::optional<double> v)
    {
        if (!v.has_value())
            return juce::String("not measurable");
        return plainNumber(*v) + (q.unit == "%" ? juce::String() : " " + q.unit);
    };
    // A tolerance of 2 reads "2 %" for a percentage and "2 samples" for samples.
    const auto tolerance = plainNumber(q.tolerance) + (q.unit == "%" ? " %" : " " + q.unit);
    // Percentages take the quantity's own baseline and current texts and leave out the
    // difference's values; other units print the difference's values followed by the unit.
    if (q.unit == "%")
        return q.name + (d.at.isEmpty() ? "" : " at " + d.at) + ": " + q.baseline + " in the baseline, " +
               q.current + " now (tolerance " + tolerance + ")";
    return q.name + (d.at.isEmpty() ? "" : " at " + d.at) + ": " + value(d.baseline) + " in the baseline, " +
           value(d.current) + " now (tolerance " + tolerance + ")";
}

juce::String quantityLine(const ComparedQuantity& q)
{
    switch (q.result)
    {
    case ComparedResult::same:
        return q.name + ": same";
    // With four differences this gives the first one's line plus " and at 3 more points".
    case ComparedResult::changed:
        if (!q.differences.empty())
        {
            auto line = differenceLine(q, q.differences.front());
            if (q.differences.size() > 1)
                line << " and at " << (int)q.differences.size() - 1 << " more points";
            return line;
        }
        // A change without recorded differences, such as a verdict that went from "passed" to "did
        // not run", falls back to the two texts.
        return q.name + ": " + q.baseline + " in the baseline, " + q.current + " now";
    case ComparedResult::regressed:
    case ComparedResult::fixed:
        return q.name + ": " + q.baseline + " in the baseline, " + q.current + " now";
    case ComparedResult::onlyInBaseline:
        return q.name + ": only in the baseline";
    case ComparedResult::onlyInThisRun:
        return q.name + ": new in this run";
    case ComparedResult::notCompared:
        return q.name + ": not compared: " + q.note;
    }
    // Reached only for a result value that none of the cases above names.
    return q.name;
}
