/*
 * Tests latency measurement. `measureLatency` creates a plug-in from a description, while
 * `measureLatencyOf` drives a given processor; both feed 0.5 at sample 0 of the main input
 * channels and follow the output until sound is heard or a limit is reached. A result carries
 * `ok`, the first sample within 20 dB of the peak, the peak's position and a detail text, which
 * `latencyLabelText` and `latencyLogText` turn into the label and the log line. Scripted plug-ins
 * pin down exact positions, the number of blocks processed and a single release per run.
 */
#include "analysis/LatencyMeasurement.h"
#include "analysis/LatencyTexts.h"

#include "analysis/ScriptedPlugin.h"
#include "support/FixtureHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
const auto stereo = juce::AudioChannelSet::stereo();
const auto none = juce::AudioChannelSet::disabled();

// The suffix that a successful detail text ends with.
juce::String observed(int samples)
{
    return ", " + juce::String(samples) + " samples observed";
}

// The length the measurement follows a plug-in heard at once: to the end of the first block past 4096
// samples.
int stopLength(int blockSize)
{
    // Block 256: 4096 / 256 = 16, plus one gives 17 blocks, or 4352 samples, as for the Gain and
    // Synth fixtures. Block 1000: 4096 / 1000 = 4, plus one gives 5000.
    return (4096 / blockSize + 1) * blockSize;
}

// A scripted effect whose output is silent except for the given absolute samples (on channel 0).
void scriptOutput(ScriptedPlugin& plugin, int blockSize, std::vector<std::pair<int, float>> samples)
{
    // `block` is the index of the call since prepare. Clearing first silences everything else, the
    // fed impulse included, and each scripted sample lands only in the block whose range holds its
    // absolute position.
    plugin.onProcess = [blockSize, samples](juce::AudioBuffer<float>& buffer, int block)
    {
        buffer.clear();

        for (const auto& [position, value] : samples)
            if (position >= block * blockSize && position < (block + 1) * blockSize)
                buffer.setSample(0, position - block * blockSize, value);
    };
}
} // namespace

TEST(LatencyMeasurement, DelayFixtureMeasuresItsThousandSamplesAtEveryRateAndBlockSize)
{
    FixtureHost host;
    const auto delay = host.describe("Delay").front();

    for (const auto rate : {44100.0, 48000.0, 96000.0})
        for (const auto block : {64, 256, 1000})
        {
            // The delay is fixed in samples, so the answer is 1000 whatever the rate or block
            // size.
            const auto result = measureLatency(host.formats(), delay, rate, block, stereo, stereo);
            SCOPED_TRACE(juce::String(rate) + " Hz, block " + juce::String(block));
            EXPECT_TRUE(result.ok) << result.detail;
            EXPECT_EQ(result.measuredSamples, 1000);
            EXPECT_EQ(result.peakSamples, 1000);
            EXPECT_EQ(result.detail, "impulse 0.5 on every input channel" + observed(stopLength(block)));
        }
}

TEST(LatencyMeasurement, FixturesWithKnownAnswers)
{
    struct Case
    {
        const char* fixture;
        juce::AudioChannelSet inSet;
        bool ok;
        int measured;
        juce::String detail;
    };

    // Synth has no input, so it gets a MIDI note instead of the impulse. For Broken, only the
    // start of the detail is fixed, since the creation error follows it.
    const Case cases[] = {
        {"Gain", stereo, true, 0, "impulse 0.5 on every input channel" + observed(4352)},
        {"Synth", none, true, 0,
         "impulse 0.5 on every input channel (instrument: MIDI note C4)" + observed(4352)},
        {"Silent", stereo, false, -1,
         "no output was heard (an effect that needs input of another kind, or silent)"},
        // Lets itself be described by a scan but refuses every other creation.
        {"Broken", stereo, false, -1, "cannot create a second instance: "},
    };

    FixtureHost host;

    for (const auto& c : cases)
    {
        const auto result =
            measureLatency(host.formats(), host.describe(c.fixture).front(), 48000.0, 256, c.inSet, stereo);
        EXPECT_EQ(result.ok, c.ok) << c.fixture << ": " << result.detail;
        EXPECT_EQ(result.measuredSamples, c.measured) << c.fixture;
        EXPECT_EQ(result.peakSamples, c.measured) << c.fixture;
        EXPECT_TRUE(result.detail.startsWith(c.detail)) << c.fixture << ": " << result.detail;
    }
}

TEST(LatencyMeasurement, ScriptedOutputs)
{
    constexpr int block = 512;
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    struct Case
    {
        const char* what;
        std::vector<std::pair<int, float>> output;
        bool ok;
        int measured, peak, observedSamples, blocks;
    };

    // With 512-sample blocks, 10000 lies in block 19 (9728 to 10239), so measuring stops at 10240
    // after 20 blocks. 40000 lies beyond 64 blocks, or 32768 samples. In the third case the peak
    // is 0.5 and 20 dB below it is 0.05: 0.04 falls short and 0.06 counts, so the result is 150,
    // observed to 4608, which is 9 blocks. NaN and infinity count as silence.
    const Case cases[] = {
        {"10000 samples late: stops at the end of the block holding it",
         {{10000, 0.5f}},
         true,
         10000,
         10000,
         10240,
         20},
        {"beyond the limit of 32768 samples: not heard", {{40000, 0.5f}}, false, -1, -1, 32768, 64},
        {"the first sample within 20 dB, then the peak",
         {{100, 0.04f}, {150, 0.06f}, {300, 0.5f}},
         true,
         150,
         300,
         4608,
         9},
        {"heard only after the limit's worth of quiet blocks", {{3, 0.00005f}}, true, 3, 3, 32768, 64},
        {"only not-a-number: nothing heard", {{0, nan}, {1, nan}, {700, nan}}, false, -1, -1, 32768, 64},
        {"infinity counts as nothing heard", {{0, INFINITY}}, false, -1, -1, 32768, 64},
    };

    for (const auto& c : cases)
    {
        ScriptedPlugin plugin;
        scriptOutput(plugin, block, c.output);
        const auto result = measureLatencyOf(plugin, 48000.0, block, stereo, stereo);

        EXPECT_EQ(result.ok, c.ok) << c.what << ": " << result.detail;
        EXPECT_EQ(result.measuredSamples, c.measured) << c.what;
        EXPECT_EQ(result.peakSamples, c.peak) << c.what;
        // `blocksSincePrepare` counts processBlock calls, and exactly one release is expected
        // whether or not anything was heard.
        EXPECT_EQ(plugin.blocksSincePrepare, c.blocks) << c.what;
        EXPECT_EQ(plugin.releases, 1) << c.what;

        const auto expectedDetail =
            c.ok
                ? "impulse 0.5 on every input channel" + observed(c.observedSamples)
                : juce::String("no output was heard (an effect that needs input of another kind, or silent)");
        EXPECT_EQ(result.detail, expectedDetail) << c.what;
    }
}

TEST(LatencyMeasurement, ImpulseOnEveryMainInputChannelAndNoOutputBus)
{
    ScriptedPlugin effect;
    measureLatencyOf(effect, 44100.0, 64, stereo, stereo);
    ASSERT_EQ(effect.prepares.size(), 1u);
    EXPECT_EQ(effect.prepares[0].blockSize, 64);
    // Channels are laid end to end per block, so with 64-sample blocks channel 1 starts at index
    // 64. Index 128 belongs to the second block, which carries no impulse.
    EXPECT_EQ(effect.fedSincePrepare[0], 0.5f) << "channel 0, sample 0";
    EXPECT_EQ(effect.fedSincePrepare[64], 0.5f) << "channel 1, sample 0";
    EXPECT_EQ(effect.fedSincePrepare[1], 0.0f);
    EXPECT_EQ(effect.fedSincePrepare[128], 0.0f) << "only the first block";

    // A main output bus that is off in the plug-in's layout, with no set asked for: nothing is processed.
    ScriptedPlugin mute(
        ScriptedPlugin::Buses().withInput("Input", stereo).withOutput("Output", stereo, false));
    // The plug-in's output bus is off and no output set is asked for, so the measurement ends
    // before processing any block.
    const auto result = measureLatencyOf(mute, 48000.0, 256, stereo, none);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.detail, "the plug-in has no output");
    EXPECT_EQ(mute.blocksSincePrepare, 0);
}

TEST(LatencyMeasurement, BlockSizeAndObservationLimit)
{
    // Block sizes below 64 are raised to 64; larger ones are kept.
    const std::pair<int, int> blocks[] = {{1, 64}, {32, 64}, {63, 64}, {64, 64}, {256, 256}};

    for (const auto& [engine, used] : blocks)
        EXPECT_EQ(LatencyMeasurement::blockSizeFor(engine), used) << engine;

    // For blocks up to 4096 the limit is 32768, and it rises to 65536 for 8192-sample blocks.
    const std::pair<int, int> limits[] = {{256, 32768}, {4096, 32768}, {8192, 65536}};

    for (const auto& [blockSize, limit] : limits)
        EXPECT_EQ(LatencyMeasurement::observationLimit(blockSize), limit) << blockSize;
}

TEST(LatencyMeasurement, LabelAndLogTexts)
{
    const LatencyResult measured{true, 1000, 1010,
                                 "impulse 0.5 on every input channel, 4352 samples observed"};
    const LatencyResult failed{false, -1, -1, "the plug-in has no output"};

    // 1000 samples at 48000 Hz is 20.833 ms, shown with two decimals.
    EXPECT_EQ(
        latencyLabelText(measured, 1000, 48000.0),
        "measured 1000 samples (20.83 ms) at the first -20 dB point, peak at 1010   |   reported 1000   |   "
        "impulse 0.5 on every input channel, 4352 samples observed");
    EXPECT_EQ(latencyLabelText(failed, 0, 48000.0), "latency not measured: the plug-in has no output");

    EXPECT_EQ(latencyLogText(measured, 1000, 48000.0, 256),
              "measured 1000 smp (first point 20 dB below the peak), peak at 1010 smp | reported 1000 smp | "
              "impulse 0.5 on every input channel, 4352 samples observed | 48000 Hz 256 smp");
    EXPECT_EQ(latencyLogText(failed, 0, 44100.0, 64),
              "not measured | reported 0 smp | the plug-in has no output | 44100 Hz 64 smp");

    // A plug-in's huge or negative answer is written as the number it is.
    EXPECT_EQ(latencyLogText(failed, std::numeric_limits<int>::max(), 96000.0, 64),
              "not measured | reported 2147483647 smp | the plug-in has no output | 96000 Hz 64 smp");
    EXPECT_TRUE(latencyLabelText(measured, -1, 0.0).contains("reported -1   |"));
    // With the rate taken as 1, 1000 samples gives 1000000 ms.
    EXPECT_TRUE(latencyLabelText(measured, -1, 0.0).contains("(1000000.00 ms)")) << "rate 0 counts as 1";
}

// ZaMaximX2 from zam-plugins reports 480 samples of look-ahead; its limiter lets the impulse through at that
// delay.
TEST(LatencyMeasurement, PlugInFromTheSystemThatReportsLatency)
{
    const juce::File bundle("/usr/lib/vst3/ZaMaximX2.vst3");

    // Skipped on machines where that bundle is not installed.
    if (!bundle.exists())
        GTEST_SKIP() << "zam-plugins is not installed";

    FixtureHost host;
    const auto found = host.describeFile(bundle);
    ASSERT_FALSE(found.empty());

    const auto result = measureLatency(host.formats(), found[0], 48000.0, 256, stereo, stereo);
    ASSERT_TRUE(result.ok) << result.detail;
    // The plug-in reports 480 samples of look-ahead, and the impulse comes through at that delay.
    EXPECT_EQ(result.measuredSamples, 480);
}
