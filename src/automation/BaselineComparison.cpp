/*
 * Turns a finished run's comparison with its baseline into text and stores it in the run's own
 * reports. addComparisonToRun compares the two records and may raise the exit code. It then
 * rewrites report.json and appends a comparison section to report.txt. comparisonText builds that
 * section from comparisonCounts and the quantity lines of ReportComparison.
 */
#include "automation/BaselineComparison.h"

#include "automation/ReportComparison.h"
#include "automation/ReportFiles.h"
#include "automation/ReportJson.h"
#include "platform/ExitCodes.h"

juce::String comparisonCounts(const ComparisonRecord& comparison)
{
    // Only the "same" total is counted here; the regression and fixed totals come from the
    // record's own fields.
    int same = 0;
    for (const auto& q : comparison.quantities)
        same += q.result == ComparedResult::same ? 1 : 0;
    return juce::String(comparison.regressions) + " moved beyond their tolerance, " +
           juce::String(comparison.fixed) + " fixed, " + juce::String(same) + " the same";
}

juce::String comparisonText(const ComparisonRecord& comparison)
{
    juce::String text;
    text << "\n== Comparison ==\nbaseline: " << comparison.baseline << "\n"
         << comparisonCounts(comparison) << "\n";
    for (const auto& q : comparison.quantities)
    {
        // Quantities that are the same are left out, so a comparison with nothing different gives
        // only the header and the totals.
        if (q.result == ComparedResult::same)
            continue;
        text << quantityLine(q) << "\n";
        // A curve's other points, each on its own line.
        for (size_t i = 1; i < q.differences.size(); ++i)
            text << "  " << differenceLine(q, q.differences[i]) << "\n";
    }
    return text;
}

juce::String addComparisonToRun(const juce::File& folder, ReportRecord& report, const ReportRecord& baseline,
                                const juce::String& baselinePath, const ComparisonOptions& options)
{
    auto comparison = compareReports(report, baseline, options.tolerances, baselinePath);
    // Only a run whose exit code says its report was written can be turned into a regression exit
    // code; any other exit code, such as a crash's, is kept as it is.
    const bool reportWritten =
        report.exitCode == ExitCode::reportWritten || report.exitCode == ExitCode::faultsFound;
    if (options.failOnRegressions && reportWritten && comparison.regressions > 0)
        report.exitCode = ExitCode::regressions;

    // The text is built before the record takes the comparison by move, because the local
    // comparison cannot be relied on after the move.
    const auto text = comparisonText(comparison);
    report.comparison = std::move(comparison);
    auto error = replaceFileWithText(folder.getChildFile("report.json"), reportJsonText(report));
    // report.txt is only touched when report.json was written, so the returned error is the first
    // one met.
    if (error.isEmpty())
        error = appendLineToFile(folder.getChildFile("report.txt"), text.trimEnd());
    return error;
}
