/*
 * Runs the real program with a private display and again with none, and checks that the findings
 * agree. findingsOf and verdictsOf reduce report.json and summary.json to text without times,
 * loads, memory or paths, so the two runs can be compared with one EXPECT_EQ. The last test checks
 * that commands which need a window, run without a display, end with code 2 and a message before
 * any report is written.
 */
#include "automation/AutomationRun.h"
#include "automation/BatchRun.h"

#include <gtest/gtest.h>

// Runs that show nothing need no display: the same plug-in examined with a display and without one gives the
// same findings. Runs that show windows say at once that they need one.
namespace
{
// The findings of a report.json: what the plug-in is and what was found, without times, loads and memory.
juce::String findingsOf(const juce::var& report)
{
    // One line per part, with arrays serialised on a single line. Of the frequency response only
    // its failure text and channel count are kept, not the measured values.
    juce::StringArray lines{report["plugin"]["name"].toString(),
                            report["plugin"]["identifier"].toString(),
                            juce::JSON::toString(report["analysis"]["faults"], true),
                            juce::JSON::toString(report["analysis"]["notes"], true),
                            juce::JSON::toString(report["analysis"]["layouts"], true),
                            juce::JSON::toString(report["extraChecks"], true),
                            juce::JSON::toString(report["engine"]["ports"], true),
                            juce::JSON::toString(report["latency"]["measured"], true),
                            report["response"]["frequencyResponse"]["failure"].toString(),
                            juce::String(report["response"]["frequencyResponse"]["channels"].size())};

    // A section that is missing or not an array adds nothing; each result adds "section verdict
    // detail".
    for (const auto* section : {"sampleRates", "blockSizes"})
        if (const auto* results = report["analysis"][section].getArray())
            for (const auto& result : *results)
                lines.add(juce::String(section) + " " + result["verdict"].toString() + " " +
                          result["detail"].toString());
    return lines.joinIntoString("\n");
}

// The records of a batch's summary.json without times and paths.
juce::String verdictsOf(const juce::File& out)
{
    juce::StringArray lines;
    // One line per plug-in record: name, exit code, verdict, faults and failed checks.
    const auto summary = juce::JSON::parse(out.getChildFile("summary.json"));
    if (const auto* plugins = summary["plugins"].getArray())
        for (const auto& p : *plugins)
            lines.add(p["name"].toString() + " " + p["exitCode"].toString() + " " + p["verdict"].toString() +
                      " " + juce::JSON::toString(p["faults"], true) + " " +
                      juce::JSON::toString(p["failedChecks"], true));
    return lines.joinIntoString("\n");
}
} // namespace

TEST(Headless, AnAutomationRunWithoutScreenshotsFindsWithoutADisplayWhatItFindsWithOne)
{
    for (const auto* fixture : {"Gain", "LoudFault"})
    {
        const juce::StringArray arguments{"--auto", AutomationRun::fixture(fixture), "--seconds", "1",
                                          "--no-screenshots"};
        const AutomationRun withDisplay(AutomationRun::Display::own, arguments);
        const AutomationRun withoutDisplay(AutomationRun::Display::none, arguments);

        // Both fixtures, including the one with a loud fault, are expected to end with 0.
        ASSERT_EQ(withDisplay.exitCode(), 0) << fixture << withDisplay.errorText();
        ASSERT_EQ(withoutDisplay.exitCode(), 0) << fixture << withoutDisplay.errorText();

        const auto shown = withDisplay.reportJson();
        const auto unshown = withoutDisplay.reportJson();
        EXPECT_EQ(findingsOf(unshown), findingsOf(shown)) << fixture;
        // These checks show that the headless run really measured a response, played blocks and
        // timed its processing, so matching findings are not just two empty reports.
        EXPECT_TRUE(unshown["response"].isObject()) << fixture;
        EXPECT_GT((int)unshown["engine"]["blocksProcessed"], 0) << fixture;
        EXPECT_GT((double)unshown["performance"]["processAvgMicros"], 0.0)
            << fixture << " played and was timed";
        // The human-readable report must also have the same number of lines in both runs.
        EXPECT_EQ(withoutDisplay.reportLines().size(), withDisplay.reportLines().size()) << fixture;
    }
}

TEST(Headless, ABatchWithoutScreenshotsGivesTheSameVerdictsWithoutADisplay)
{
    BatchRun shown;
    BatchRun unshown(false);
    // The bundles are copied once into the shown run's home. Both batches examine that copy and
    // write under that home through full paths.
    const auto collection =
        shown.collection("collection", {AutomationRun::fixture("Gain"), AutomationRun::fixture("LoudFault")});
    const auto withOut = shown.homeFolder().getChildFile("with");
    const auto withoutOut = shown.homeFolder().getChildFile("without");

    // The exit codes of the batches are not checked here; matching summaries are the check, and
    // the headless run's output is printed when they differ.
    for (auto [batch, out] : {std::pair{&shown, withOut}, std::pair{&unshown, withoutOut}})
        batch->run({"--auto-all", collection.getFullPathName(), "--out", out.getFullPathName(), "--seconds",
                    "0", "--jobs", "2", "--no-screenshots"});

    const auto verdicts = verdictsOf(withoutOut);
    EXPECT_EQ(verdicts, verdictsOf(withOut)) << unshown.output();
    // The line reads name, exit code, then verdict, so this asks for the Gain fixture to end with
    // 0 and pass.
    EXPECT_TRUE(verdicts.contains("Fixture Gain 0 passed")) << verdicts;
    EXPECT_FALSE(verdicts.contains("crashed")) << verdicts;
}

TEST(Headless, WhatShowsWindowsEndsAtOnceWithoutADisplayAndSaysSo)
{
    struct Case
    {
        const char* name;
        juce::StringArray arguments;
        const char* message;
    };
    // The three cases that run the examination all share this message; only the window case has
    // its own.
    const juce::String noDisplay = "no display: run it under xvfb-run, or add --no-screenshots";
    const Case cases[] = {
        {"screenshots", {"--auto", AutomationRun::fixture("Gain"), "--seconds", "0"}, noDisplay.toRawUTF8()},
        {"editor",
         {"--auto", AutomationRun::fixture("Gain"), "--seconds", "0", "--no-screenshots", "--openvst"},
         noDisplay.toRawUTF8()},
        {"batch with screenshots",
         {"--auto-all", AutomationRun::fixture("Gain"), "--seconds", "0"},
         noDisplay.toRawUTF8()},
        {"window", {}, "no display: the window needs one; run it under xvfb-run"},
    };

    for (const auto& c : cases)
    {
        // Each case gets a fresh run with no display, and so its own home and out folder.
        BatchRun run(false);
        auto arguments = c.arguments;
        const auto out = run.homeFolder().getChildFile("out");
        // The window case has no arguments and gets no --out, since the window opens only when
        // none are given.
        if (!arguments.isEmpty())
            arguments.addArray({"--out", out.getFullPathName()});

        // Code 2 within the shorter 60 s time-out, together with the missing report.json, shows
        // the program stopped before loading anything.
        EXPECT_EQ(run.run(arguments, 60000), 2) << c.name << run.output();
        EXPECT_TRUE(run.output().contains(c.message)) << c.name << run.output();
        EXPECT_FALSE(out.getChildFile("report.json").exists()) << c.name << ": nothing was opened";
    }
}
