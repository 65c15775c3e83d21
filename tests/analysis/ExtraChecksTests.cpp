#include "analysis/CheckRun.h"
#include "analysis/ExtraChecks.h"
#include "analysis/ExtraChecksReport.h"
#include "analysis/LifecycleCheck.h"
#include "analysis/ParameterCheck.h"
#include "analysis/ScriptedPlugin.h"
#include "analysis/StateCheck.h"
#include "analysis/TwoInstancesCheck.h"
#include "engine/AllocationCounter.h"
#include "platform/RealtimeCallCounter.h"
#include "session/NewProcessPlayer.h"

#include "support/FixtureHost.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

namespace
{
// Instances of one fixture bundle made as the program makes them, deleted at once when a check lets go.
struct FixtureInstances
{
    explicit FixtureInstances(const juce::String& name)
    {
        const auto found = host.describe(name);

        if (!found.empty())
            description = found.front();
    }

    // A lone instance in a new process is played by a child copy of this test program.
    CheckInstances instances()
    {
        return {[this]
                {
                    juce::String error;
                    return host.formats().createPluginInstance(description, 48000.0, 512, error);
                },
                {},
                [this](juce::int64 seed, int blocks)
                { return playAloneInNewProcess(description, seed, blocks); }};
    }

    FixtureHost host;
    juce::PluginDescription description;
};

// The whole set of checks on one fixture, step by step as the session runs them.
std::vector<ExtraCheckResult> checkFixture(const juce::String& name, int automatableParameters)
{
    FixtureInstances fixture(name);
    ExtraChecks checks(fixture.instances(), automatableParameters);
    int steps = 0;

    while (!checks.step())
        ++steps;

    EXPECT_EQ(steps + 1, checks.totalSteps);
    EXPECT_EQ(checks.stepLabel, "done");
    return checks.results;
}

struct FaultCase
{
    const char* fixture;
    int parameters;
    // The rows that must not pass, with their kind and a piece of their phrase and detail; every other row
    // must pass.
    std::vector<std::tuple<const char*, CheckKind, const char*>> flagged;
    bool othersPass = true;
};

std::ostream& operator<<(std::ostream& stream, const FaultCase& c)
{
    return stream << c.fixture;
}

class ExtraChecksOnFixtures : public testing::TestWithParam<FaultCase>
{
};

TEST_P(ExtraChecksOnFixtures, FlagExactlyTheFaultsOfTheFixture)
{
    const auto& c = GetParam();
    const auto results = checkFixture(c.fixture, c.parameters);
    ASSERT_EQ(results.size(), c.parameters > 0 ? 13u : 10u);

    int faults = 0;

    for (const auto& result : results)
    {
        const auto text = extraCheckLogText(result);

        // Where the allocator cannot be interposed (Windows) the real-time row says so and judges nothing.
        if (result.name == "Real-time safety of processBlock" && !RealtimeCallCounter::isInterposed())
        {
            EXPECT_EQ(result.kind, CheckKind::noVerdict) << text;
            EXPECT_TRUE(text.contains("not measured")) << text;
            continue;
        }
        const auto flagged = std::find_if(c.flagged.begin(), c.flagged.end(),
                                          [&](const auto& f) { return result.name == std::get<0>(f); });

        if (result.kind == CheckKind::failed)
            ++faults;

        if (flagged != c.flagged.end())
        {
            EXPECT_EQ(result.kind, std::get<1>(*flagged)) << text;
            EXPECT_TRUE(text.contains(std::get<2>(*flagged))) << text;
        }
        else if (c.othersPass)
        {
            EXPECT_EQ(result.kind, CheckKind::passed) << text;
        }
    }

    for (const auto& f : c.flagged)
        EXPECT_TRUE(std::any_of(results.begin(), results.end(),
                                [&](const ExtraCheckResult& r) { return r.name == std::get<0>(f); }))
            << std::get<0>(f);

    if (c.othersPass)
    {
        EXPECT_EQ(faults,
                  (int)std::count_if(c.flagged.begin(), c.flagged.end(),
                                     [](const auto& f) { return std::get<1>(f) == CheckKind::failed; }));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExtraChecksOnFixtures,
    testing::Values(
        FaultCase{"Gain", 0, {}}, FaultCase{"Editor", 1, {}}, FaultCase{"Synth", 0, {}},
        // Once one instance has been destroyed every later one is broken, so only the first verdict is asked.
        FaultCase{"Fragile",
                  0,
                  {{"Destroyed, then a new instance", CheckKind::failed,
                    "NaN / Inf / huge value in the output (first at block 0, channel 1, sample 0: NaN"}},
                  false},
        FaultCase{"LoudFault",
                  0,
                  {{"Full-scale noise (1.0)", CheckKind::failed,
                    "FAILED   NaN / Inf / huge value in the output (first at "},
                   {"Full-scale impulse", CheckKind::failed,
                    "(first at block 0, channel 1, sample 0: 2000000.0)"}}},
        FaultCase{
            "LevelFault",
            1,
            {{"Parameters one at a time (min, max, 3 random)", CheckKind::failed,
              "with parameter 'Level' at maximum (1); 1 of 5 cases failed"},
             {"All parameters at once", CheckKind::failed, "with every parameter at maximum (1)"},
             {"Parameter sweep (a change every block)", CheckKind::failed,
              "(first at block 15, channel 1, sample 0: NaN) with parameter 'Level' swept from 0 to 1"}}},
        // The processor's reloaded state differs: a loss a reopened project meets.
        FaultCase{"StateLoss",
                  1,
                  {{"State save and restore", CheckKind::failed,
                    "a parameter value was not restored ('Level' is 1.00, was 0."}}},
        FaultCase{
            "CreationBlockSize",
            0,
            {{"Two instances at once", CheckKind::failed,
              "FAILED   an instance keeps the set-up it found when it was created, not the one it is "
              "prepared with: instance 2, created before instance 1 was prepared, differs from an instance "
              "alone whichever processes first (first at block 0, channel 1, sample 0: "},
             // The state check's saved and reopened instances meet the same creation order, and so do two new
             // instances given the same values without any state: the restore is not blamed.
             {"State save and restore", CheckKind::passed,
              "parameters; two new instances created in the same order and given the same values differ as "
              "well (first at block 0, channel 1, sample 0: "}},
            false},
        FaultCase{"SharedBuffer",
                  0,
                  {{"Two instances at once", CheckKind::failed,
                    "FAILED   the instances share state: an instance's output changes while another one "
                    "processes in instance 1 (first at block 1, channel 1, sample 0: "}}},
        // Each of the rows below is how one plug-in keeps a parameter in its state; only the last two lose
        // anything a user would meet. A program change holds no value of its own and is left out.
        FaultCase{"ProgramChange", 1, {}},
        FaultCase{"InertParameter",
                  1,
                  {{"State save and restore", CheckKind::warning,
                    "WARNING   value not saved; the parameter has no effect ('Unused' comes back as 0.00 "
                    "(0), was 0.00 (0.00277702); 1 of 1 "
                    "parameters; moving it alone changes neither the state nor the output)"}}},
        FaultCase{"MisreadMode",
                  1,
                  {{"State save and restore", CheckKind::failed,
                    "FAILED   the edit controller does not show the reloaded processor state: 'Mode' shows "
                    "Off, the "
                    "processor holds Slow (1 of 2 parameters)"}}},
        // Its first change to the declared default is dropped: the parameter check names that, and the state,
        // which holds the value the plug-in really uses, comes back whole.
        FaultCase{
            "DroppedChange",
            1,
            {{"Parameter changes reach the plug-in", CheckKind::failed,
              "FAILED   host value not applied: 'Peak' set to 0, the plug-in kept 1 (1 of 5 changes)"}}},
        // The same, but its edit controller shows the value the host gave, as a framework's controller of its
        // own does: only what it saves tells that the plug-in never took its declared default.
        FaultCase{"DroppedInProcessor",
                  1,
                  {{"Parameter changes reach the plug-in", CheckKind::failed,
                    "FAILED   host value not applied: 'Peak' set to 0 (its declared default) on a new "
                    "instance, the "
                    "plug-in kept 1: it saves the state it has at 1, and set to 0 after a move to 1 it saves "
                    "another "
                    "(1 of 1 parameters)"}}},
        FaultCase{"Allocating",
                  0,
                  {{"Real-time safety of processBlock", CheckKind::warning,
                    "WARNING   allocates in processBlock (64 calls over 64 blocks)"}}}),
    [](const testing::TestParamInfo<FaultCase>& paramInfo) { return std::string(paramInfo.param.fixture); });

TEST(ExtraChecks, PassOnAPluginWithoutParametersWithOneParameterRow)
{
    const auto results = checkFixture("Gain", 0);
    std::vector<InfoRow> rows;
    appendExtraCheckRows(rows, results, false);

    ASSERT_EQ(rows.size(), results.size() + 1);
    EXPECT_EQ(rows[0].key, "Extra checks");
    EXPECT_EQ(rows[0].kind, InfoRow::heading);
    EXPECT_EQ(rows[8].key, "Parameters one at a time (min, max, 3 random)");
    EXPECT_EQ(rows[8].value, "OK   no automatable parameters");
    EXPECT_EQ(rows[10].value, "OK   no allocation and no blocking lock in processBlock (64 blocks)")
        << "the host side of processBlock itself must neither allocate nor lock";
}

TEST(ExtraChecksReport, WritesTheVerdictWordThePhraseAndTheDetail)
{
    const std::vector<ExtraCheckResult> results{
        {"DC 0.5", CheckKind::passed, "output valid", " (64 blocks)"},
        {"Full-scale noise (1.0)", CheckKind::failed, "NaN / Inf / huge value in the output",
         " (first at block 1)"},
        {"Real-time safety of processBlock", CheckKind::warning, "allocates in processBlock",
         " (3 calls over 64 blocks)"},
        {"State save and restore",
         CheckKind::noVerdict,
         "not run: no new instance of the plug-in could be created",
         {}},
    };
    std::vector<InfoRow> rows;
    appendExtraCheckRows(rows, results, false);

    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[1].value, "OK   output valid (64 blocks)");
    EXPECT_EQ(rows[2].value, "FAILED   NaN / Inf / huge value in the output (first at block 1)");
    EXPECT_EQ(rows[3].value, "WARNING   allocates in processBlock (3 calls over 64 blocks)");
    EXPECT_EQ(rows[4].value, "not run: no new instance of the plug-in could be created");

    for (size_t i = 0; i < results.size(); ++i)
        EXPECT_EQ(rows[i + 1].kind, infoRowKind(results[i].kind));

    EXPECT_EQ(extraCheckLogText(results[1]),
              "Full-scale noise (1.0): FAILED   NaN / Inf / huge value in the output (first at block 1)");
}

TEST(CheckRun, PlaysTestNotesToAnInstrumentSoThatTheChecksCompareRealOutput)
{
    FixtureInstances synth("Synth");
    auto instance = synth.instances().create();
    ASSERT_NE(instance, nullptr);

    const auto peakOf = [](const std::vector<float>& samples)
    {
        float peak = 0.0f;

        for (const auto sample : samples)
            peak = std::max(peak, std::abs(sample));

        return peak;
    };

    CheckRun run(*instance, true);
    run.processBlocks(noiseInput(0.1f, 1), 8);
    EXPECT_GT(peakOf(run.recording()), 0.1f);

    run.restart(); // a new run starts with a note of its own
    run.processBlocks(noiseInput(0.1f, 1), 1);
    EXPECT_GT(peakOf(run.recording()), 0.1f);
}

TEST(ExtraChecks, LeaveOutTheReadOnlyMetersThatAPluginWritesItself)
{
    // Debian's ZaMultiComp flags its outputs and its 'Gain Reduction n' meters read-only, the meters also
    // automatable, and writes them while it processes: set and compared, they made the state check fail.
    FixtureHost host;
    const auto found = host.describeFile(juce::File("/usr/lib/vst3/ZaMultiComp.vst3"));
    ASSERT_FALSE(found.empty());
    const auto create = [&]
    {
        juce::String error;
        return host.formats().createPluginInstance(found[0], 48000.0, 512, error);
    };
    const auto plugin = create();
    ASSERT_NE(plugin, nullptr);

    juce::StringArray meters, checked;

    for (auto* parameter : plugin->getParameters())
        if (parameter->getCategory() == juce::AudioProcessorParameter::otherMeter)
            meters.add(parameter->getName(64));

    for (auto* parameter : ParameterCheck::automatableParameters(*plugin))
        checked.add(parameter->getName(64));

    EXPECT_EQ(meters.joinIntoString(", "),
              juce::String("Buffer Size, Sample Rate, Output, Output low, Output medium, Output high, "
                           "Gain Reduction 1, Gain Reduction 2, Gain Reduction 3"));
    EXPECT_EQ(checked.size(), 28);
    EXPECT_TRUE(checked.contains("Attack1"));
    EXPECT_FALSE(checked.contains("Gain Reduction 1"));

    const CheckInstances instances{create, {}, {}};
    StateCheckRun state(instances);

    for (int step = 0; step < StateCheckRun::steps; ++step)
        state.runStep();

    EXPECT_EQ(state.result().kind, CheckKind::passed) << extraCheckLogText(state.result());
}

struct TwoInstancesCase
{
    const char* plugin;
    CheckKind kind;
    const char* verdict;
};

std::ostream& operator<<(std::ostream& stream, const TwoInstancesCase& c)
{
    return stream << c.plugin;
}

class TwoInstancesOnScriptedPlugins : public testing::TestWithParam<TwoInstancesCase>
{
};

TEST_P(TwoInstancesOnScriptedPlugins, RunStepByStepAndNameTheCauseOnlyForAPluginThatRepeatsItselfAlone)
{
    const juce::String plugin = GetParam().plugin;
    float shared = 0.0f; // state every instance of the plug-in shares, like a static in a module
    int processed = 0;
    // The block size of the last set-up any instance received, as a module keeps it; an earlier check left
    // 256.
    int lastSetUp = 256;

    const auto script = [&](juce::AudioBuffer<float>& buffer, int block)
    {
        ++processed;

        if (plugin == "independent")
        {
            buffer.applyGain(0.5f);
        }
        else if (plugin == "shared state")
        {
            // Sample 0 of each block is the first input sample of the previous block of any instance.
            if (block == 0)
                shared = 0.0f;

            const float first = buffer.getSample(0, 0);
            buffer.setSample(0, 0, shared);
            shared = first;
        }
        else if (plugin == "not repeating") // every block differs by a counter over all instances
        {
            buffer.setSample(0, 0, (float)processed * 1.0e-3f);
        }
    };

    const CheckInstances instances{
        [&]
        {
            auto instance = std::make_unique<ScriptedPlugin>();
            instance->onProcess = script;

            if (plugin == "creation setup") // halves only when prepared as the set-up before its creation
            {
                const int created = lastSetUp;
                lastSetUp = 1024; // set up while created, as JUCE does
                auto* raw = instance.get();
                instance->onPrepare = [&lastSetUp](double, int blockSize) { lastSetUp = blockSize; };
                instance->onProcess = [raw, created](juce::AudioBuffer<float>& buffer, int)
                {
                    if (raw->prepares.back().blockSize == created)
                        buffer.applyGain(0.5f);
                };
            }

            return std::unique_ptr<juce::AudioPluginInstance>(std::move(instance));
        },
        {},
        {}};
    TwoInstancesRun run(instances);

    for (int step = 0; step < TwoInstancesRun::steps(); ++step)
    {
        const int before = processed;
        run.runStep();
        EXPECT_LE(processed - before, 2 * TwoInstancesRun::stepBlocks) << "step " << step;
    }

    const auto result = run.result();
    EXPECT_EQ(result.kind, GetParam().kind);
    EXPECT_TRUE(extraCheckLogText(result).startsWith(GetParam().verdict)) << extraCheckLogText(result);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TwoInstancesOnScriptedPlugins,
    testing::Values(
        TwoInstancesCase{"independent", CheckKind::passed,
                         "Two instances at once: OK   each gives the output it gives alone (bit-exact)"},
        TwoInstancesCase{
            "shared state", CheckKind::failed,
            "Two instances at once: FAILED   the instances share state: an instance's output changes "
            "while another one processes in instance 1 (first at block 1, channel 1, sample 0: "},
        TwoInstancesCase{
            "creation setup", CheckKind::failed,
            "Two instances at once: FAILED   an instance keeps the set-up it found when it was "
            "created, not the one it is prepared with: instance 2, created before instance 1 was "
            "prepared, differs from an instance alone whichever processes first (first at block 0, "
            "channel 1, sample 0: "},
        TwoInstancesCase{"not repeating", CheckKind::passed,
                         "Two instances at once: OK   output valid; not compared (an instance alone does not "
                         "repeat its own output)"}),
    [](const testing::TestParamInfo<TwoInstancesCase>& paramInfo)
    { return juce::String(paramInfo.param.plugin).removeCharacters(" ").toStdString(); });

TEST(ExtraChecks, WithoutInstancesEveryCheckSaysItDidNotRunAndNothingIsAFault)
{
    ExtraChecks checks({[] { return std::unique_ptr<juce::AudioPluginInstance>(); }, {}, {}}, 2);

    while (!checks.step())
    {
    }

    ASSERT_FALSE(checks.results.empty());
    EXPECT_EQ(checks.faultCount(), 0);

    for (const auto& result : checks.results)
    {
        EXPECT_NE(result.kind, CheckKind::failed) << result.name;
        EXPECT_TRUE(result.phrase.startsWith("not run") || result.phrase.startsWith("not measured"))
            << result.phrase;
    }
}

// Opaque to the optimiser, so that the allocation really happens.
void* (*volatile allocate)(size_t) = std::malloc;

TEST(RealtimeCallCounter, CountsTheAllocationsOfTheCallingThreadOnlyWhileCountingAndNotTheProgramsOwnLocks)
{
    if (!RealtimeCallCounter::isInterposed())
        GTEST_SKIP() << AllocationCounter::notCountedHere;
    std::mutex mutex;

    RealtimeCallCounter::start();
    std::free(allocate(100));
    delete[] new char[64];
    {
        std::lock_guard<std::mutex> lock(mutex);
    }
    std::thread other([&] { std::free(allocate(10)); });
    other.join();
    const auto counted = RealtimeCallCounter::stop();

    // Starting the other thread allocates on this one too; its own allocation is not counted.
    EXPECT_GE(counted.allocations, 2);
    EXPECT_EQ(counted.blockingLocks, 0) << "a lock taken by the program's own code is not the plug-in's";

    RealtimeCallCounter::start();
    const auto quiet = RealtimeCallCounter::stop();
    EXPECT_EQ(quiet.allocations, 0);
    EXPECT_EQ(quiet.blockingLocks, 0);

    std::free(allocate(100));
    const auto afterStop = RealtimeCallCounter::stop();
    EXPECT_EQ(afterStop.allocations, 0) << "nothing is counted once stopped";
}
} // namespace
