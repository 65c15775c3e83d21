/*
 * Tests for PluginProbe's step sequence, its fresh-instance fallback, the re-prepare text and the
 * 64-bit check, all run against an in-process ScriptedPlugin instead of a real module.
 * ScriptedProbe pairs one loaded ScriptedPlugin with a probe and collects its [PROBE] lines.
 * RecordingFactory hands the probe fresh instances and keeps every request and instance, so a test
 * can check which instance was prepared at which rate and block size. Most tests either step the
 * probe to a chosen step count or call a single test method directly.
 */
#include "analysis/ExactlyEqual.h"
#include "analysis/PluginProbe.h"

#include "ScriptedPlugin.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// One request the probe made of the factory; RecordingFactory keeps them in call order.
struct FactoryCall
{
    double sampleRate;
    int blockSize;
};

// A probe of a scripted plug-in whose [PROBE] lines are kept instead of logged.
struct ScriptedProbe
{
    // loaded is declared before probe, so it is built first and the probe can take its address and
    // description in the initialiser list.
    explicit ScriptedProbe(PluginProbe::FreshInstanceFactory factory = {},
                           const ScriptedPlugin::Buses& buses = ScriptedPlugin::stereoEffect())
        : loaded(buses), probe(&loaded, describe(loaded), 12.5, 3.0, 4.0, std::move(factory))
    {
        // Routes the probe's log output into logLines; the lambda captures this, so it only works
        // while this ScriptedProbe stays where it was built.
        probe.writeLogLine = [this](const juce::String& text) { logLines.add(text); };
    }

    static juce::PluginDescription describe(const ScriptedPlugin& plugin)
    {
        juce::PluginDescription description;
        plugin.fillInPluginDescription(description);
        return description;
    }

    // step() returns true once the sequence is finished, so the loop stops right after the last
    // step.
    void runToEnd()
    {
        while (!probe.step())
        {
        }
    }

    ScriptedPlugin loaded;
    PluginProbe probe;
    juce::StringArray logLines;
};

// Hands out scripted instances, records what it was asked for and keeps the instances for inspection.
struct RecordingFactory
{
    std::vector<FactoryCall> calls;
    std::vector<std::shared_ptr<ScriptedPlugin>> made;
    // Lets a test make the factory return null for chosen rates; by default it never refuses.
    std::function<bool(double sampleRate)> refuse = [](double) { return false; };

    PluginProbe::FreshInstanceFactory function()
    {
        // The call is recorded before the refusal check, so calls also counts refused requests
        // while made counts only created instances.
        return [this](double sampleRate, int blockSize) -> std::shared_ptr<juce::AudioPluginInstance>
        {
            calls.push_back({sampleRate, blockSize});

            if (refuse(sampleRate))
                return nullptr;

            // The shared pointer kept here holds each instance alive after the probe is done with
            // it, so its prepares can be inspected later.
            made.push_back(std::make_shared<ScriptedPlugin>());
            return made.back();
        };
    }
};

// failingRates is copied into the callback, but the plug-in is captured by reference and must
// outlive it.
void injectNaNWhenPreparedAt(ScriptedPlugin& plugin, std::vector<double> failingRates)
{
    plugin.onProcess = [&plugin, failingRates](juce::AudioBuffer<float>& buffer, int block)
    {
        // The rate of the latest prepare decides whether this run fails, so each re-prepare in a
        // sequence can be scripted on its own.
        const auto rate = plugin.prepares.back().sampleRate;

        // Only the first block after a prepare is spoiled, at channel index 0, sample 0; the probe
        // reports this as "channel 1, sample 0".
        if (block == 0 && std::find(failingRates.begin(), failingRates.end(), rate) != failingRates.end())
            buffer.setSample(0, 0, std::numeric_limits<float>::quiet_NaN());
    };
}
} // namespace

TEST(ProbeSequence, StepsRunInOrderWithTheirLabels)
{
    RecordingFactory factory;
    ScriptedProbe scripted(factory.function());
    auto& probe = scripted.probe;
    // The labelled steps add up as 1 basic info + 58 layouts + 23 matrix formats + 13 rates + 9
    // block sizes + 1 re-prepare = 105, and one final step makes 106.
    ASSERT_EQ(probe.catalogue.size(), 58u);
    ASSERT_EQ(probe.matrixFormats.size(), 23u);
    ASSERT_EQ(probe.totalSteps, 106);

    std::vector<juce::String> labels;
    int finishedAt = -1;

    // labels[n - 1] holds the label shown after step n, so the label after step 1 is at index 0.
    for (int n = 1; n <= 106; ++n)
    {
        // Only the first step that reports the end is kept, so a premature true would show up as a
        // smaller finishedAt.
        if (probe.step() && finishedAt < 0)
            finishedAt = n;

        EXPECT_EQ(probe.stepsDone, n);
        labels.push_back(probe.stepLabel);
    }

    EXPECT_EQ(finishedAt, 106);

    const std::pair<int, juce::String> expected[] = {
        {0, "basic info"},
        {1, "layout " + probe.catalogue.front().name},
        {58, "layout " + probe.catalogue.back().name},
        {59, "matrix " + probe.matrixFormats.front().name},
        {81, "matrix " + probe.matrixFormats.back().name},
        {82, "sample rate 8000"},
        {85, "sample rate 22050"},
        {94, "sample rate 384000"},
        {95, "block size 16"},
        {103, "block size 4096"},
        {104, "re-prepare on the same instance"},
        {105, "done"}, // the label after the last step: the notes were written
    };

    for (const auto& [index, label] : expected)
        EXPECT_EQ(labels[static_cast<size_t>(index)], label) << "step index " << index;

    EXPECT_EQ(probe.layoutResults.size(), 58u);

    // 22 fresh instances: 13 for the sample rates, then 9 for the block sizes.
    ASSERT_EQ(factory.calls.size(), 22u);
    ASSERT_EQ(probe.rateResults.size(), 13u);
    ASSERT_EQ(probe.blockSizeResults.size(), 9u);

    // The sample-rate instances are all asked for at block size 256.
    for (size_t k = 0; k < 13; ++k)
    {
        EXPECT_EQ(factory.calls[k].sampleRate, PluginProbe::probeSampleRates()[k]);
        EXPECT_EQ(factory.calls[k].blockSize, 256);
        EXPECT_EQ(probe.rateResults[k].value, PluginProbe::probeSampleRates()[k]);
    }

    // The block-size instances follow the rate instances in the call list, hence index 13 + k, and
    // all run at 48000 Hz.
    for (size_t k = 0; k < 9; ++k)
    {
        const auto blockSize = PluginProbe::probeBlockSizes()[k];
        EXPECT_EQ(factory.calls[13 + k].sampleRate, 48000.0);
        EXPECT_EQ(factory.calls[13 + k].blockSize, blockSize);
        EXPECT_EQ(probe.blockSizeResults[k].value, blockSize) << "the block size, not the rate it ran at";
        // The fresh instance's first prepare shows the probe prepares it at the requested rate and
        // block size.
        const auto& prepare = factory.made[13 + k]->prepares.at(0);
        EXPECT_EQ(prepare.sampleRate, 48000.0);
        EXPECT_EQ(prepare.blockSize, blockSize);
    }

    // Only the re-prepare test works on the loaded instance; this one reports no 64-bit support.
    ASSERT_EQ(scripted.loaded.prepares.size(), 4u);
    // No notes, because every step passed and the plug-in reports no latency.
    EXPECT_TRUE(probe.notes.isEmpty());
    EXPECT_EQ(probe.reprepareText, "48000 ok -> 96000 ok -> 44100 ok -> 48000 ok");

    // After the end nothing moves, and the notes are not written twice.
    probe.notes.add("marker");
    // A step after the end still returns true but moves nothing and asks the factory for nothing.
    EXPECT_TRUE(probe.step());
    EXPECT_EQ(probe.stepsDone, 106);
    EXPECT_EQ(probe.notes, juce::StringArray("marker"));
    EXPECT_EQ(factory.calls.size(), 22u);
}

TEST(ProbeSequence, CasesFallBackToTheLoadedInstanceWithoutAFreshOne)
{
    struct Case
    {
        const char* what;
        bool withFactory;
        std::function<bool(double)> refuse;
        std::vector<double> ratesOnLoaded;
        int freshInstances;
    };

    // A refused rate falls back to the loaded instance for that rate alone; with no factory every
    // rate runs on the loaded instance.
    const Case cases[] = {
        {"factory works", true, [](double) { return false; }, {}, 13},
        {"factory fails at 22050 only",
         true,
         [](double r) { return exactlyEqual(r, 22050.0); },
         {22050.0},
         12},
        {"no factory", false, [](double) { return false; }, PluginProbe::probeSampleRates(), 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        RecordingFactory factory;
        factory.refuse = c.refuse;
        ScriptedProbe scripted(c.withFactory ? factory.function() : PluginProbe::FreshInstanceFactory{});
        auto& probe = scripted.probe;

        // After 82 steps the layouts and matrix are done and the next step is the first sample
        // rate.
        while (probe.stepsDone < 82)
            probe.step();

        // The layout is changed by hand so the check below can show the first rate step restores
        // the default.
        scripted.loaded.setBusesLayout({{juce::AudioChannelSet::mono()}, {juce::AudioChannelSet::mono()}});

        // Stops after step 95, once all 13 rate steps have run and before any block-size step.
        while (probe.stepsDone < 95)
            probe.step();

        std::vector<double> ratesOnLoaded;

        for (const auto& prepare : scripted.loaded.prepares)
            ratesOnLoaded.push_back(prepare.sampleRate);

        EXPECT_EQ(ratesOnLoaded, c.ratesOnLoaded);
        EXPECT_EQ(static_cast<int>(factory.made.size()), c.freshInstances);
        EXPECT_EQ(probe.rateResults.size(), 13u);
        EXPECT_EQ(scripted.loaded.getBusesLayout(), probe.defaultLayout)
            << "the first sample-rate step puts the default layout back";
    }
}

TEST(ProbeSequence, FreshInstanceCaseWritesItsProbeLines)
{
    struct Case
    {
        const char* what;
        bool withFactory;
        bool refuse;
        std::vector<juce::String> lines;
    };

    const Case cases[] = {
        {"fresh instance",
         true,
         false,
         {"  creating a fresh instance for 44100 Hz / 128", "  fresh instance created; running",
          "  ran; releasing", "  released; destroying"}},
        {"factory returns null", true, true, {"  creating a fresh instance for 44100 Hz / 128"}},
        {"no factory", false, false, {}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        RecordingFactory factory;
        factory.refuse = [&c](double) { return c.refuse; };
        ScriptedProbe scripted(c.withFactory ? factory.function() : PluginProbe::FreshInstanceFactory{});

        // Called directly, outside the step sequence, so only this one case's log lines are
        // collected.
        const auto result = scripted.probe.runProbeCase(44100.0, 128);

        EXPECT_EQ(std::vector<juce::String>(scripted.logLines.begin(), scripted.logLines.end()), c.lines);
        EXPECT_EQ(result.value, 44100.0);
        EXPECT_EQ(result.text, "ok");
        // The loaded instance is prepared once exactly when no fresh instance was made, whether
        // the factory is absent or returned null.
        EXPECT_EQ(scripted.loaded.prepares.size(), factory.made.empty() ? 1u : 0u);
    }
}

// No buses at all: every layout is rejected, yet each step still runs.
TEST(ProbeSequence, InstanceWithoutBusesRunsEveryStep)
{
    ScriptedProbe scripted({}, ScriptedPlugin::Buses{});
    scripted.runToEnd();

    const auto& probe = scripted.probe;
    EXPECT_EQ(probe.stepsDone, 106);
    EXPECT_TRUE(probe.buses.empty());
    EXPECT_EQ(probe.layoutResults.size(), 58u);
    EXPECT_EQ(probe.notes,
              juce::StringArray(
                  "No tested channel format was accepted (the plug-in may only accept its default layout)."));
    // The rate steps still pass because the work buffer keeps at least one channel for the noise.
    EXPECT_EQ(probe.rateResults.back().text, "ok") << "a one-channel work buffer still carries the noise";
}

TEST(ProbeReprepare, TextNamesEveryPassAndKeepsTheFirstFailure)
{
    // Channel 1 is the index-0 channel written by injectNaNWhenPreparedAt; IN 2 / OUT 2 shows the
    // run used stereo buses although the test sets mono buses before it.
    const juce::String nanDetail =
        "NaN / Inf / huge value in the output (first at block 0, channel 1, sample 0: "
        "NaN; buffer 2 ch, plug-in IN 2 / OUT 2)";

    struct Case
    {
        std::vector<double> failingRates;
        juce::String text;
    };

    // With two failing passes the detail appears once, taken from the first failure (96000 Hz in
    // the last case).
    const Case cases[] = {
        {{}, "48000 ok -> 96000 ok -> 44100 ok -> 48000 ok"},
        {{44100.0}, "48000 ok -> 96000 ok -> 44100 FAILED -> 48000 ok   " + nanDetail},
        {{96000.0, 44100.0}, "48000 ok -> 96000 FAILED -> 44100 FAILED -> 48000 ok   " + nanDetail},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        ScriptedProbe scripted;
        injectNaNWhenPreparedAt(scripted.loaded, c.failingRates);
        scripted.loaded.setBusesLayout({{juce::AudioChannelSet::mono()}, {juce::AudioChannelSet::mono()}});

        scripted.probe.testReprepare();

        const auto& probe = scripted.probe;
        EXPECT_TRUE(probe.reprepareRan);
        EXPECT_EQ(probe.reprepareOk, c.failingRates.empty());
        EXPECT_EQ(probe.reprepareText, c.text);
        EXPECT_EQ(probe.stepLabel, "re-prepare on the same instance");

        std::vector<std::pair<double, int>> prepares;

        for (const auto& p : scripted.loaded.prepares)
            prepares.emplace_back(p.sampleRate, p.blockSize);

        // Each case prepares the same instance in the fixed order 48000, 96000, 44100, 48000 Hz,
        // always at 256 samples.
        EXPECT_EQ(prepares, (std::vector<std::pair<double, int>>{
                                {48000.0, 256}, {96000.0, 256}, {44100.0, 256}, {48000.0, 256}}));
    }
}

TEST(ProbeDoublePrecision, ChecksReportedSupportByProcessing)
{
    struct Case
    {
        const char* what;
        bool reportsSupport;
        int nanInBlock; // -1: none
        bool ok;
        juce::String text;
        bool note;
    };

    // Block 7 is the eighth and last block run, so a fault in the final block still fails the
    // check.
    const Case cases[] = {
        {"no support reported", false, -1, false, "the plug-in does not report 64 bit support", false},
        {"clean", true, -1, true, "64 bit processBlock works", false},
        {"NaN in the eighth block only", true, 7, false, "64 bit processing gives invalid values", true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ScriptedProbe scripted;
        auto& plugin = scripted.loaded;
        plugin.reportsDoublePrecision = c.reportsSupport;
        // Channel index 1, sample 255 is the last sample of a 256-sample block.
        plugin.onProcessDouble = [&c](juce::AudioBuffer<double>& buffer, int block)
        {
            if (block == c.nanInBlock)
                buffer.setSample(1, 255, std::numeric_limits<double>::quiet_NaN());
        };
        // The probe keeps its own flag, which was taken before the plug-in's flag was changed, so
        // both are set here.
        scripted.probe.reportsDoublePrecision = c.reportsSupport;

        scripted.probe.testDoublePrecision();
        // Notes are built by hand because no step runs in this test.
        scripted.probe.buildNotes();

        const auto& probe = scripted.probe;
        EXPECT_TRUE(probe.doubleTested);
        EXPECT_EQ(probe.doubleOk, c.ok);
        EXPECT_EQ(probe.doubleText, c.text);
        EXPECT_EQ(probe.notes.contains("Reports 64 bit support, but 64 bit processing failed."), c.note);
        // The probe switches double precision off again after the check.
        EXPECT_FALSE(plugin.isUsingDoublePrecision());

        if (c.reportsSupport)
        {
            ASSERT_EQ(plugin.prepares.size(), 1u);
            EXPECT_TRUE(plugin.prepares[0].doublePrecision);
            EXPECT_EQ(plugin.prepares[0].sampleRate, 48000.0);
            EXPECT_EQ(plugin.prepares[0].blockSize, 256);
            // 8 double-precision blocks ran after the single prepare.
            EXPECT_EQ(plugin.blocksSincePrepare, 8);
        }
        else
        {
            EXPECT_TRUE(plugin.prepares.empty());
        }
    }
}
