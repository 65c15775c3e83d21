/*
 * Examines the Gain fixture with the real program, reads its report.json back, and compares it
 * both in-process and through --baseline. The baseline is an edited copy of that report, made 1 dB
 * louder on output 1 and with its first sample-rate test failed. Each run against it is checked
 * for its exit code, the comparison section of report.json, the report text and the error text,
 * with and without --fail-on-regressions. A baseline path that does not exist must end the run
 * with code 2.
 */
#include "automation/AutomationRun.h"
#include "automation/ReportComparison.h"
#include "automation/ReportJson.h"

#include <gtest/gtest.h>

// Automation runs of the real program compared with an earlier run of the same plug-in.
TEST(ComparisonEndToEnd, ARunAgainstAnEditedBaselineNamesWhatMovedAndFailsOnlyWhenAsked)
{
    const auto gain = AutomationRun::fixture("Gain");
    const AutomationRun first({"--auto", gain, "--no-screenshots", "--seconds", "0"});
    ASSERT_EQ(first.exitCode(), 0) << first.errorText();

    // The run compared with itself, every tolerance 0: nothing differs.
    ReportRecord report;
    juce::String problem;
    ASSERT_TRUE(readReportJson(first.outFolder(), report, problem)) << problem;
    // There are seven tolerance fields, all set to zero here. More than 30 quantities shows that
    // one plug-in's report yields a broad set of compared values.
    const auto itself = compareReports(report, report, {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}, "itself");
    EXPECT_EQ(itself.regressions + itself.fixed, 0);
    EXPECT_GT(itself.quantities.size(), 30u);

    // A baseline whose output 1 was 1 dB louder and whose first sample-rate test failed.
    auto json = report;
    // Raising the baseline by 1 dB at every point makes the new run 1 dB quieter there, so
    // baseline minus current comes to 1.0 below.
    for (auto& value : json.response->frequencyResponse->channels[0].magnitudeDb)
        value += 1.0;
    // Marking the baseline's first sample rate as failed turns the new run's pass into a "fixed".
    // The loop expects this for "sample rate 8000", the first rate this run tests.
    json.analysis->sampleRates[0].ok = false;
    const auto baseline = first.homeFolder().getChildFile("baseline/report.json");
    baseline.getParentDirectory().createDirectory();
    baseline.replaceWithText(reportJsonText(json));

    for (const bool failOnRegressions : {false, true})
    {
        SCOPED_TRACE(failOnRegressions);
        // The CPU tolerance is set far beyond any real load, so CPU jitter between two separate
        // runs cannot count as a regression and the expected counts stay at one regression and one
        // fix.
        juce::StringArray arguments{"--auto",
                                    gain,
                                    "--no-screenshots",
                                    "--seconds",
                                    "0",
                                    "--baseline",
                                    baseline.getParentDirectory().getFullPathName(),
                                    "--tolerance-cpu-percent",
                                    "100000"};
        if (failOnRegressions)
            arguments.add("--fail-on-regressions");
        const AutomationRun run(arguments);
        // Both passes find the same movement; only --fail-on-regressions turns that one regression
        // into exit code 8, and report.json records the same code.
        const int expected = failOnRegressions ? 8 : 0;
        EXPECT_EQ(run.exitCode(), expected) << run.errorText();

        const auto written = run.reportJson();
        EXPECT_EQ(written["exitCode"], juce::var(expected));
        const auto& comparison = written["comparison"];
        // The folder was given on the command line, yet the report names the report.json file
        // inside it.
        EXPECT_EQ(comparison["baseline"].toString(), baseline.getFullPathName());
        EXPECT_EQ((int)comparison["regressions"], 1);
        EXPECT_EQ((int)comparison["fixed"], 1);
        for (const auto& q : *comparison["quantities"].getArray())
        {
            const auto name = q["name"].toString();
            const auto result = q["result"].toString();
            if (name == "magnitude out 1")
            {
                EXPECT_EQ(result, "changed");
                // More than 100 points differ because every sweep point of output 1 moved.
                EXPECT_GT(q["differences"].size(), 100);
                EXPECT_NEAR((double)q["differences"][0]["baseline"] - (double)q["differences"][0]["current"],
                            1.0, 1e-3);
            }
            else if (name.startsWith("sample rate"))
                EXPECT_EQ(result, name == "sample rate 8000" ? "fixed" : "same") << name;
            else
                EXPECT_EQ(result, "same") << name << ": " << juce::JSON::toString(q);
        }
        EXPECT_TRUE(
            run.reportText().contains("\r\n== Comparison ==\r\nbaseline: " + baseline.getFullPathName() +
                                      "\r\n1 moved beyond their tolerance, 1 fixed, "));
        EXPECT_TRUE(run.errorText().contains("compared with " + baseline.getFullPathName()));
    }

    // A baseline that is not there stops the run before it starts.
    const AutomationRun missing({"--auto", gain, "--baseline", "/nowhere/report.json"});
    EXPECT_EQ(missing.exitCode(), 2);
    EXPECT_TRUE(missing.errorText().contains("--baseline: no report.json at /nowhere/report.json"))
        << missing.errorText();
}
