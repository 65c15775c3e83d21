/*
 * Tests that run PluginProbe against real VST3 bundles: fixture plug-ins built for known faults,
 * and two third-party plug-ins when they are installed. BundleProbe describes a bundle, loads it
 * and builds a probe whose fresh instances come from the same host and description. Each test
 * steps the probe to a step count and checks its results, notes and labels, or, for the fixtures,
 * the events the plug-in logged.
 */
#include "analysis/PluginProbe.h"

#include "support/FixtureHost.h"

#include "FixtureLog.h"

#include <gtest/gtest.h>

namespace
{
// The probe of one plug-in bundle with fresh instances made like the program makes them (same description,
// same format manager), but deleted at once instead of through the graveyard.
struct BundleProbe
{
    // If the bundle yields no description or the instance cannot be created, probe stays null and
    // the tests' ASSERT_NE stops them.
    explicit BundleProbe(const juce::File& bundle)
    {
        const auto found = host.describeFile(bundle);

        if (found.empty())
            return;

        // Only the first description in the bundle is probed.
        description = found[0];
        loaded = create();

        if (loaded != nullptr)
            probe = std::make_unique<PluginProbe>(
                loaded.get(), description, 0.0, 0.0, 0.0,
                [this](double, int) { return std::shared_ptr<juce::AudioPluginInstance>(create()); });

        if (probe != nullptr)
            probe->writeLogLine = [](const juce::String&) {};
    }

    std::unique_ptr<juce::AudioPluginInstance> create()
    {
        juce::String error;
        return host.formats().createPluginInstance(description, 48000.0, 512, error);
    }

    // Does nothing when the probe is already at or past the requested count.
    void runUntil(int stepsDone)
    {
        while (probe->stepsDone < stepsDone)
            probe->step();
    }

    // Members are destroyed in reverse order, so the probe goes before the loaded instance it
    // points to, and both instances go before the host.
    FixtureHost host;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> loaded;
    std::unique_ptr<PluginProbe> probe;
};

// detail must begin with its own space, as in " (first at ...)".
juce::String failure(const juce::String& detail)
{
    return "NaN / Inf / huge value in the output" + detail;
}

std::vector<juce::String> textsOf(const std::vector<ProbeResult>& results)
{
    std::vector<juce::String> texts;

    for (const auto& result : results)
        texts.push_back(result.text);

    return texts;
}
} // namespace

TEST(ProbeFixture, FaultyPlugInFailsWhereItBreaks)
{
    BundleProbe run(FixtureHost::bundle("Faulty"));
    ASSERT_NE(run.probe, nullptr);
    run.runUntil(106);
    const auto& probe = *run.probe;

    // Thirteen rate results, all "ok" except index 3, which is 22050 Hz.
    auto rateTexts = std::vector<juce::String>(13, "ok");
    rateTexts[3] = failure(
        " (first at block 0, channel 1, sample 0: NaN; buffer 2 ch, plug-in IN 2 / OUT 2)"); // 22050 Hz
    EXPECT_EQ(textsOf(probe.rateResults), rateTexts);

    auto blockTexts = std::vector<juce::String>(9, "ok");
    // Index 8 is the last block size, 4096; "channel 2" is the plug-in's second channel.
    blockTexts[8] =
        failure(" (first at block 2, channel 2, sample 100: Inf; buffer 2 ch, plug-in IN 2 / OUT 2)"); // 4096
    EXPECT_EQ(textsOf(probe.blockSizeResults), blockTexts);

    EXPECT_FALSE(probe.reprepareOk);
    // A finite value of 2000000.0 counts as a "huge value" failure, just like NaN or Inf.
    EXPECT_EQ(
        probe.reprepareText,
        "48000 ok -> 96000 ok -> 44100 FAILED -> 48000 ok   " +
            failure(
                " (first at block 0, channel 1, sample 0: 2000000.0; buffer 2 ch, plug-in IN 2 / OUT 2)"));

    EXPECT_TRUE(probe.reportsDoublePrecision);
    EXPECT_TRUE(probe.doubleTested);
    EXPECT_FALSE(probe.doubleOk);
    EXPECT_EQ(probe.doubleText, "64 bit processing gives invalid values");

    // The notes come in the order rates, block sizes, re-prepare, 64 bit.
    EXPECT_EQ(probe.notes,
              juce::StringArray({
                  "Some sample rates gave invalid output.",
                  "Some block sizes gave invalid output.",
                  "After changing the sample rate on the same instance the output became invalid (the "
                  "plug-in keeps a broken state). A fresh instance works if the sample-rate list above "
                  "is OK.",
                  "Reports 64 bit support, but 64 bit processing failed.",
              }));
    EXPECT_EQ(probe.stepLabel, "done");
}

TEST(ProbeFixture, SilentAndDelayedOutputAreReportedAsSuch)
{
    struct Case
    {
        const char* fixture;
        juce::String resultText;
        int latency;
        juce::StringArray notes;
    };

    const Case cases[] = {
        {"Silent", "ok (output is silent)", 0, {}},
        {"Delay", "ok", 1000, {"Reports a latency of 1000 samples."}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fixture);
        BundleProbe run(FixtureHost::bundle(c.fixture));
        ASSERT_NE(run.probe, nullptr);
        run.runUntil(106);
        const auto& probe = *run.probe;

        EXPECT_EQ(probe.reportedLatency, c.latency);

        // Both lists must be non-empty and every entry must carry the fixture's text and latency.
        for (const auto* results : {&probe.rateResults, &probe.blockSizeResults})
        {
            ASSERT_FALSE(results->empty());

            for (const auto& result : *results)
            {
                EXPECT_TRUE(result.ok) << result.value;
                EXPECT_EQ(result.text, c.resultText) << result.value;
                EXPECT_EQ(result.latencySamples, c.latency) << result.value;
            }
        }

        EXPECT_EQ(probe.reprepareText, "48000 ok -> 96000 ok -> 44100 ok -> 48000 ok");
        EXPECT_EQ(probe.notes, c.notes);
    }
}

TEST(ProbeFixture, InstrumentGetsNoMatrixQuestion)
{
    BundleProbe run(FixtureHost::bundle("Synth"));
    ASSERT_NE(run.probe, nullptr);
    // Counts the bus-arrangement requests the fixture logged so far.
    const auto questions = [&run] { return run.host.events(FixtureLog::setBusArrangements).size(); };

    // After step 1 only basic info has run, so this count is the baseline before any layout step.
    run.runUntil(1);
    const auto beforeLayouts = questions();
    run.runUntil(59);
    const auto beforeMatrix = questions();
    EXPECT_GT(beforeMatrix, beforeLayouts) << "the layout questions do reach the plug-in";
    run.runUntil(82);
    // Steps 59 to 82 are the matrix steps, and an instrument gets no bus-arrangement request from
    // them.
    EXPECT_EQ(questions(), beforeMatrix);
    EXPECT_EQ(run.probe->stepLabel, "matrix " + run.probe->matrixFormats.back().name);

    run.runUntil(106);
    EXPECT_EQ(run.probe->stepLabel, "done");
    EXPECT_TRUE(run.probe->isInstrument);
    EXPECT_EQ(run.probe->rateResults.size(), 13u);
    EXPECT_EQ(run.probe->blockSizeResults.size(), 9u);

    // With no matrix question asked, no format combination is marked accepted.
    for (const auto& row : run.probe->matrix)
        EXPECT_EQ(std::count(row.begin(), row.end(), true), 0);
}

TEST(ProbeFixture, ThirdPartyCompressorGoesThroughEveryStep)
{
    // Skips rather than fails when the third-party bundle is absent.
    const juce::File bundle("/usr/lib/vst3/ZamComp.vst3");

    if (!bundle.exists())
        GTEST_SKIP() << "zam-plugins is not installed";

    BundleProbe run(bundle);
    ASSERT_NE(run.probe, nullptr);
    run.runUntil(106);
    const auto& probe = *run.probe;

    EXPECT_EQ(probe.stepLabel, "done");
    EXPECT_EQ(probe.layoutResults.size(), 58u);
    EXPECT_EQ(probe.rateResults.size(), 13u);
    EXPECT_EQ(probe.blockSizeResults.size(), 9u);
    EXPECT_TRUE(probe.reprepareOk);
    EXPECT_TRUE(probe.doubleTested);
    // A positive size shows the bundle folder's files were counted.
    EXPECT_GT(probe.fileSizeBytes, 0) << "the size of the files in the bundle folder";

    for (const auto* results : {&probe.rateResults, &probe.blockSizeResults})
        for (const auto& result : *results)
            EXPECT_TRUE(result.ok) << result.value << ": " << result.text;
}

// JUCE's VST3 hosting reads a plug-in's latency only when preparing it (or when the plug-in announces a
// change), so right after loading its getLatencySamples is 0; ZaMaximX2 reports 480 samples without
// announcing them.
TEST(ProbeFixture, ReportedLatencyIsThePlugInsOwnAnswerBeforeAnyPrepare)
{
    const juce::File bundle("/usr/lib/vst3/ZaMaximX2.vst3");

    if (!bundle.exists())
        GTEST_SKIP() << "zam-plugins is not installed";

    BundleProbe run(bundle);
    ASSERT_NE(run.probe, nullptr);

    // The loaded instance has not been prepared yet, so JUCE still reports 0 while the probe
    // already holds the plug-in's own 480.
    EXPECT_EQ(run.loaded->getLatencySamples(), 0) << "JUCE has not asked the plug-in yet";
    EXPECT_EQ(run.probe->reportedLatency, 480);
}
