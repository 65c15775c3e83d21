/*
 * Tests the dry pass-through and block-size invariance checks on their log texts. analyse
 * reproduces the probe's noise runs into AnalysisOutputs, each on a new instance: every probe
 * sample rate at 256 samples and every probe block size at 48000 Hz. checkInvariance drives a
 * BlockSizeInvarianceRun through all its steps before reading the result. caseOf and differingBy
 * build ProbeResults by hand for the table of dry pass-through verdicts. The invariance check runs
 * on scripted plug-ins through a parameterised suite, and both checks run on a fixture plug-in
 * loaded through FixtureHost.
 */
#include "analysis/BlockSizeInvarianceCheck.h"
#include "analysis/DryPassThroughCheck.h"
#include "analysis/ExtraChecksReport.h"
#include "analysis/NoiseTest.h"
#include "analysis/PluginProbe.h"
#include "analysis/ScriptedPlugin.h"

#include "support/FixtureHost.h"

#include <gtest/gtest.h>

namespace
{
// The analysis' sample-rate and block-size cases, each on a fresh instance from `create`, as the probe runs
// them.
AnalysisOutputs analyse(const std::function<std::unique_ptr<juce::AudioPluginInstance>()>& create)
{
    AnalysisOutputs outputs;
    // Every analysed plug-in is called an effect here, so the dry pass-through check judges it
    // rather than skipping it as an instrument.
    outputs.isEffect = true;

    const auto runFresh = [&](double rate, int blockSize)
    {
        auto instance = create();
        auto result = runNoiseTest(*instance, rate, blockSize);
        // onFresh marks a run made on a newly created instance; the invariance check below leaves
        // out block sizes without it.
        result.onFresh = true;
        return result;
    };

    for (const auto rate : PluginProbe::probeSampleRates())
        outputs.sampleRates.push_back(runFresh(rate, 256));

    for (const auto blockSize : PluginProbe::probeBlockSizes())
    {
        outputs.blockSizes.push_back(runFresh(48000.0, blockSize));
        // The noise test stores the sample rate as the value; block-size results must carry their
        // block size, which the verdicts name.
        outputs.blockSizes.back().value = blockSize;
    }

    return outputs;
}

ExtraCheckResult checkInvariance(const CheckInstances& instances, const AnalysisOutputs& outputs)
{
    BlockSizeInvarianceRun run(instances, outputs);

    // stepsFor sets how many steps the run needs for these outputs; result is read only after all
    // of them.
    for (int step = 0; step < BlockSizeInvarianceRun::stepsFor(outputs); ++step)
        run.runStep();

    return run.result();
}

ProbeResult caseOf(double value, bool ok, bool passesThrough, bool bypassed = false)
{
    ProbeResult result;
    result.value = value;
    result.ok = ok;
    // A case passes its input through only when it is valid and not bypassed, matching what the
    // noise test can report.
    result.passesInputThrough = passesThrough && ok && !bypassed;
    // 0 stands for an exact match and 0.05 for real processing; -1 marks an invalid or bypassed
    // case that was never compared.
    result.largestInputDifference = ok && !bypassed ? (passesThrough ? 0.0 : 0.05) : -1.0;
    result.bypassed = bypassed;
    // A single sample, so the output is never empty.
    result.output = {0.1f};
    return result;
}

// A valid case whose output is `difference` at most from its input, not to the last bit.
ProbeResult differingBy(double value, double difference)
{
    auto result = caseOf(value, true, false);
    // Keeps passesInputThrough false and puts the given difference in place of the 0.05 of
    // processing.
    result.largestInputDifference = difference;
    return result;
}

// The outputs are written in brace order: sample-rate results, block-size results, then whether
// the plug-in is an effect.
struct DryCase
{
    const char* what;
    AnalysisOutputs outputs;
    const char* verdict;
};

TEST(DryPassThrough, WarnsAtTheDefaultsAndFailsWhereTheUnchangedInputDependsOnTheSetUp)
{
    // A WARNING needs every valid case to pass through, at least one of them to the last bit.
    // Differences of 1e-7 or less count as float rounding; 2e-6 counts as processing. Mixing
    // passing and processing cases gives FAILED. A rate case at 48000 Hz and a block-size case at
    // 256 samples are the same set-up, since rate runs use 256 samples and block-size runs use
    // 48000 Hz.
    const DryCase cases[] = {
        {"unchanged everywhere",
         {{caseOf(44100, true, true)}, {caseOf(256, true, true), caseOf(1024, true, true)}, true},
         "Dry pass-through: WARNING   the output equals the input exactly at the default settings (to the "
         "last "
         "bit, at every tested block size and sample rate that gave valid output)"},
        {"unchanged at one block size",
         {{}, {caseOf(256, true, true), caseOf(1024, true, false)}, true},
         "Dry pass-through: FAILED   passes the input through unchanged at 256 samples; processes at 1024 "
         "samples"},
        {"block sizes and rates",
         {{caseOf(8000, true, true), caseOf(48000, true, false)},
          {caseOf(16, true, true), caseOf(32, true, true), caseOf(1024, true, false)},
          true},
         "Dry pass-through: FAILED   passes the input through unchanged at 16, 32 samples and 8000 Hz; "
         "processes at 1024 samples and 48000 Hz"},
        {"the same set-up both ways",
         {{caseOf(48000, true, false)}, {caseOf(256, true, true)}, true},
         "Dry pass-through: FAILED   passes the input through unchanged at 256 samples; processes at 48000 "
         "Hz; "
         "at 48000 Hz and 256 samples, the same set-up, one fresh instance passed the input through and "
         "another "
         "processed it"},
        // A filter that does nothing at its defaults but rounds its sums at one rate.
        {"within float rounding at one rate",
         {{caseOf(8000, true, true), differingBy(16000, 1.16e-10)}, {caseOf(256, true, true)}, true},
         "Dry pass-through: WARNING   the output equals the input at the default settings, exactly or within "
         "float rounding (to the last bit at 256 samples and 8000 Hz; within float rounding of it at 16000 "
         "Hz "
         "(at most 1.16e-10 apart))"},
        {"within float rounding and processed",
         {{}, {differingBy(256, 1.0e-7), caseOf(1024, true, false)}, true},
         "Dry pass-through: FAILED   passes the input through within float rounding at 256 samples (at most "
         "1e-07 apart); processes at 1024 samples"},
        {"unchanged, within float rounding and processed",
         {{}, {caseOf(256, true, true), differingBy(512, 1.0e-7), caseOf(1024, true, false)}, true},
         "Dry pass-through: FAILED   passes the input through unchanged at 256 samples; within float "
         "rounding "
         "of it at 512 samples (at most 1e-07 apart); processes at 1024 samples"},
        {"within float rounding everywhere",
         {{differingBy(44100, 1.0e-8)}, {differingBy(256, 1.5e-8)}, true},
         "Dry pass-through: OK   the output is not the unchanged input (at every tested set-up; within float "
         "rounding of it at every one, at most 1.5e-08 apart)"},
        {"a difference above 1e-6 is processing",
         {{}, {differingBy(256, 2.0e-6)}, true},
         "Dry pass-through: OK   the output is not the unchanged input (at every tested set-up)"},
        {"processed everywhere",
         {{caseOf(44100, true, false)}, {caseOf(256, true, false)}, true},
         "Dry pass-through: OK   the output is not the unchanged input (at every tested set-up)"},
        {"invalid and bypassed cases are left out",
         {{caseOf(44100, false, true)}, {caseOf(256, true, true, true), caseOf(1024, true, false)}, true},
         "Dry pass-through: OK   the output is not the unchanged input (at every tested set-up)"},
        {"nothing valid",
         {{caseOf(44100, false, false)}, {}, true},
         "Dry pass-through: not judged: no tested set-up gave valid output"},
        {"an instrument",
         {{caseOf(44100, true, false)}, {}, false},
         "Dry pass-through: not judged: the plug-in takes no audio input"},
    };

    for (const auto& c : cases)
        EXPECT_EQ(extraCheckLogText(checkDryPassThrough(c.outputs)), c.verdict) << c.what;
}

struct InvarianceCase
{
    const char* plugin;
    const char* verdict; // the start of the log text
};

// Lets gtest print a parameter by its plug-in name in failure messages.
std::ostream& operator<<(std::ostream& stream, const InvarianceCase& c)
{
    return stream << c.plugin;
}

class BlockSizeInvarianceOnScriptedPlugins : public testing::TestWithParam<InvarianceCase>
{
};

TEST_P(BlockSizeInvarianceOnScriptedPlugins, ComparesOnlyAPluginThatRepeatsItselfAndNamesTheOddBlockSizes)
{
    const juce::String plugin = GetParam().plugin;
    // Counts blocks over every instance, those made by the analysis included, so an instance
    // scripted not to repeat writes a new value in each block.
    int processed = 0; // over all instances

    const CheckInstances instances{
        [&]
        {
            auto instance = std::make_unique<ScriptedPlugin>();
            // Every plug-in whose name starts with "delayed" reports 100 samples of latency but
            // processes as its name says.
            instance->latency = plugin.startsWith("delayed") ? 100 : 0;
            instance->onProcess = [&, plugin](juce::AudioBuffer<float>& buffer, int block)
            {
                ++processed;
                const auto frames = buffer.getNumSamples();

                // The order of these tests matters: "delayed and first block ramped in" must meet
                // the endsWith test first. The catch-all contains("ramped in") must come after
                // both ramp cases, so their later blocks are left unchanged.
                if (plugin == "halving" || plugin == "delayed")
                    buffer.applyGain(0.5f);
                else if (plugin.endsWith("first block ramped in") && block == 0)
                    buffer.applyGainRamp(0, frames, 0.0f, 1.0f);
                else if (plugin == "first two blocks ramped in" && block < 2)
                    buffer.applyGainRamp(0, frames, 0.5f * (float)block, 0.5f * (float)(block + 1));
                else if (plugin.contains("ramped in"))
                    return; // the input unchanged after the ramp
                else if (plugin == "ninth block zeroed")
                    buffer.applyGain(block == 8 ? 0.0f : 1.0f);
                else if (plugin == "rounding")
                    buffer.applyGain(1.0f + (float)buffer.getNumSamples() * 1e-9f);
                else if (plugin == "first sample of a block zeroed")
                    buffer.setSample(0, 0, 0.0f);
                else // not repeating
                    buffer.setSample(0, 0, (float)processed * 1.0e-3f);
            };
            return std::unique_ptr<juce::AudioPluginInstance>(std::move(instance));
        },
        {},
        {}};

    // The analysis runs on instances from the same create, so the check compares against outputs
    // of this very script.
    const auto result = checkInvariance(instances, analyse(instances.create));
    EXPECT_TRUE(extraCheckLogText(result).startsWith(GetParam().verdict)) << extraCheckLogText(result);
}

// The reference is named after "differs from the output at". "first sample of a block zeroed"
// first differs at sample 16, where only 16-sample blocks start a new block. With latency 100,
// blocks of 16, 32 and 64 end before the recorded output starts, so those sizes agree. "ninth
// block zeroed" at 16 samples zeroes samples 128 to 143, where the first difference appears.
INSTANTIATE_TEST_SUITE_P(
    Table, BlockSizeInvarianceOnScriptedPlugins,
    testing::Values(
        InvarianceCase{"halving", "Block-size invariance: OK   the output is the same at every block size (9 "
                                  "block sizes, bit-exact)"},
        InvarianceCase{"delayed", "Block-size invariance: OK   the output is the same at every block size (9 "
                                  "block sizes, bit-exact)"},
        InvarianceCase{"rounding",
                       "Block-size invariance: OK   the output is the same at every block size (9 "
                       "block sizes, within 1e-05)"},
        InvarianceCase{
            "first sample of a block zeroed",
            "Block-size invariance: FAILED   the output depends on the block size: at 32, 64, 128, 256, "
            "512, 1024, 2048, 4096 samples it differs from the output at 16 samples (first at sample 16 "
            "after the latency, channel 1: "},
        // A start-up ramp after activation: its length, not the processing, depends on the block size. With a
        // latency of 100 samples, the first blocks of 16 to 64 samples end before the recorded output starts.
        InvarianceCase{
            "first block ramped in",
            "Block-size invariance: WARNING   the output depends on the block size only at the start after "
            "activation: at 32, 64, 128, 256, 512, 1024, 2048, 4096 samples it differs from the output at "
            "16 samples (first at sample 1 after the latency, channel 1: "},
        InvarianceCase{
            "delayed and first block ramped in",
            "Block-size invariance: WARNING   the output depends on the block size only at the start after "
            "activation: at 128, 256, 512, 1024, 2048, 4096 samples it differs from the output at 16, 32, "
            "64 samples (first at sample 0 after the latency, channel 1: "},
        // At 4096 samples two ramped blocks last the whole recording: not told apart from lasting processing.
        InvarianceCase{
            "first two blocks ramped in",
            "Block-size invariance: FAILED   the output depends on the block size: at 32, 64, 128, 256, 512, "
            "1024, 2048, 4096 samples it differs from the output at 16 samples (first at sample 1 after the "
            "latency, channel 1: "},
        // A difference later on is no start-up transient, even where it is short.
        InvarianceCase{
            "ninth block zeroed",
            "Block-size invariance: FAILED   the output depends on the block size: at 16, 32, 64, 128, 256, "
            "512 samples it differs from the output at 1024, 2048, 4096 samples (first at sample 128 after "
            "the latency, channel 1: 0 vs "},
        InvarianceCase{"not repeating", "Block-size invariance: OK   not compared (a new instance does not "
                                        "repeat its own output) (at 256 samples)"}),
    [](const testing::TestParamInfo<InvarianceCase>& paramInfo)
    { return juce::String(paramInfo.param.plugin).removeCharacters(" ").toStdString(); });

TEST(BlockSizeInvariance, IsNotJudgedWithoutOutputsToCompare)
{
    // With no outputs at all, the too-few-block-sizes verdict comes before the instance that
    // cannot be created.
    const CheckInstances none{[] { return std::unique_ptr<juce::AudioPluginInstance>(); }, {}, {}};
    EXPECT_EQ(extraCheckLogText(checkInvariance(none, {})),
              "Block-size invariance: not judged: too few block sizes gave valid output");

    const CheckInstances scripted{[] { return std::make_unique<ScriptedPlugin>(); }, {}, {}};
    auto outputs = analyse(scripted.create);
    // Valid outputs exist here, so a create that returns no instance gives "not run" instead.
    EXPECT_EQ(extraCheckLogText(checkInvariance(none, outputs)),
              "Block-size invariance: not run: no new instance of the plug-in could be created");

    // Clearing onFresh makes every block-size result unusable, since an instance that processed
    // before may carry state.
    for (auto& result : outputs.blockSizes)
        result.onFresh = false;

    EXPECT_EQ(extraCheckLogText(checkInvariance(scripted, outputs)),
              "Block-size invariance: not judged: too few block sizes gave valid output")
        << "an instance that has processed before may carry a state";
}

// The analysis' runs are short; the check plays again, on instances of its own, only the block sizes whose
// run did not record the whole comparison (with a latency, 1024 samples falls short too).
TEST(BlockSizeInvariance, PlaysAgainOnlyTheBlockSizesWhoseAnalysisRunWasShort)
{
    for (const auto latency : {0, 100})
    {
        SCOPED_TRACE(testing::Message() << "latency " << latency);
        std::vector<int> played; // the block size of each instance the check made, in order
        // Each call gives a new instance with the same latency; analysis instances keep the
        // default processing and are not recorded.
        const auto make = [latency]
        {
            auto instance = std::make_unique<ScriptedPlugin>();
            instance->latency = latency;
            return instance;
        };
        const auto outputs = analyse([&] { return std::unique_ptr<juce::AudioPluginInstance>(make()); });
        const CheckInstances instances{
            [&]
            {
                auto instance = make();
                instance->onProcess = [&played](juce::AudioBuffer<float>& buffer, int block)
                {
                    if (block == 0)
                        played.push_back(buffer.getNumSamples());
                };
                return std::unique_ptr<juce::AudioPluginInstance>(std::move(instance));
            },
            {},
            {}};

        EXPECT_TRUE(
            extraCheckLogText(checkInvariance(instances, outputs))
                .startsWith("Block-size invariance: OK   the output is the same at every block size (9 "));
        // 256 samples is played first, and the verdicts name 256 samples when a new instance does
        // not repeat itself. Then come the block sizes whose analysis run was short; 2048 and 4096
        // samples are never played again.
        std::vector<int> expected{256, 16, 32, 64, 128, 512};

        if (latency > 0)
            expected.push_back(1024);

        EXPECT_EQ(played, expected);
    }
}

// The fixture that keeps the block size of its creation: JUCE sets every instance up while creating it, so
// each fresh instance of the analysis keeps the set-up before it, never its own.
TEST(OutputComparisonChecks, NameTheSetUpsWhereTheCreationBlockSizeFixturePassesItsInputThrough)
{
    FixtureHost host;
    // describe returns the plug-in descriptions found for this fixture name; the first one is
    // used.
    const auto found = host.describe("CreationBlockSize");
    ASSERT_FALSE(found.empty());
    const CheckInstances instances{[&]
                                   {
                                       juce::String error;
                                       // Every instance is created at 48000 Hz and 512 samples,
                                       // whatever set-up its run then prepares.
                                       return host.formats().createPluginInstance(found[0], 48000.0, 512,
                                                                                  error);
                                   },
                                   {},
                                   {}};

    const auto outputs = analyse(instances.create);
    const auto dry = extraCheckLogText(checkDryPassThrough(outputs));
    // Every one of the nine block sizes must be listed as passing its input through unchanged.
    EXPECT_TRUE(
        dry.startsWith("Dry pass-through: FAILED   passes the input through unchanged at 16, 32, 64, 128, "
                       "256, 512, 1024, 2048, 4096 samples"))
        << dry;
    // At least one sample rate, 48000 Hz among them, must be named as processing.
    EXPECT_TRUE(dry.contains("; processes at ") && dry.contains("48000 Hz")) << dry;
}
} // namespace
