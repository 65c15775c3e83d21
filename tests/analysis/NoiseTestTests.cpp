/*
 * Tests runNoiseTest on a ScriptedPlugin. It checks how many blocks a run plays for a latency and
 * a block size, and how many output frames it records after the latency. It checks that every run
 * feeds the same noise, how the first NaN, Inf or huge sample is described, and that the buffer
 * and bus counts follow the enabled buses. It also checks that silence is judged over the whole
 * buffer and how the recorded output is compared with the input. injectIntoOutput sets the
 * plug-in's onProcess, so it must be called before the run, and it replaces any earlier handler.
 */
#include "analysis/NoiseTest.h"

#include "ScriptedPlugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace
{
// One output sample to overwrite: the block counted from the prepare, a zero-based channel and
// sample within that block, and the value to write.
struct BadSample
{
    int block;
    int channel;
    int sample;
    float value;
};

// Writes the given samples into the output of their blocks; everything else passes through.
void injectIntoOutput(ScriptedPlugin& plugin, std::vector<BadSample> samples)
{
    // The samples are captured by copy, so the handler stays valid after the vector passed in is
    // gone; blocks with no entry are left as processed.
    plugin.onProcess = [samples](juce::AudioBuffer<float>& buffer, int block)
    {
        for (const auto& s : samples)
            if (s.block == block)
                buffer.setSample(s.channel, s.sample, s.value);
    };
}
} // namespace

TEST(ProbeNoiseTest, BlockCountCoversLatencyPlusMarginOrTheWholeRecording)
{
    using Length = NoiseTestLength;

    struct Case
    {
        Length length;
        int latency;
        int blockSize;
        int blocks;
        int recordedFrames;
    };

    // Worked numbers: at 256 samples the analysis plays 8 blocks, recording 2048 frames. With
    // latency 5000 at 16 samples it plays 347 blocks, or 5552 frames, of which 5552 - 5000 = 552
    // are recorded. A whole recording at 256 or at 16 samples plays the same 8192 frames (32 *
    // 256, 512 * 16). With latency 100000 the runs stop at 600 or 1024 blocks, still inside the
    // latency, so nothing is recorded.
    const Case cases[] = {
        {Length::analysis, 0, 256, 8, 2048},
        {Length::analysis, 0, 16, 34, 544},
        {Length::analysis, 0, 4096, 8, noiseTestRecordedFrames},
        {Length::analysis, 5000, 16, 347, 552},
        {Length::analysis, 100000, 16, 600, 0},
        {Length::wholeRecording, 0, 256, 32, noiseTestRecordedFrames},
        {Length::wholeRecording, 0, 16, 512, noiseTestRecordedFrames},
        {Length::wholeRecording, 0, 4096, 8, noiseTestRecordedFrames},
        {Length::wholeRecording, 5000, 16, 825, noiseTestRecordedFrames},
        {Length::wholeRecording, 100000, 16, 1024, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "latency " << c.latency << ", block size " << c.blockSize
                                        << (c.length == Length::analysis ? "" : ", whole recording"));
        ScriptedPlugin plugin;
        plugin.latency = c.latency;

        const auto result = runNoiseTest(plugin, 44100.0, c.blockSize, c.length);

        EXPECT_EQ(plugin.blocksSincePrepare, c.blocks);
        EXPECT_EQ(result.recordedFrames, c.recordedFrames);
        // Two channels are kept for every recorded frame, so an empty recording leaves an empty
        // output.
        EXPECT_EQ(result.output.size(), 2u * (size_t)c.recordedFrames);
        EXPECT_EQ(result.latencySamples, c.latency);
        // The result's value carries the sample rate the run used.
        EXPECT_EQ(result.value, 44100.0);
        ASSERT_EQ(plugin.prepares.size(), 1u);
        EXPECT_EQ(plugin.prepares[0].sampleRate, 44100.0);
        EXPECT_EQ(plugin.prepares[0].blockSize, c.blockSize);
        // One release before the single prepare and one when the run returns, so a plug-in left
        // prepared by earlier use is reset first.
        EXPECT_EQ(plugin.releases, 2) << "released before the prepare and again on return";
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.text, "ok");
    }
}

TEST(ProbeNoiseTest, EveryRunFeedsTheSameQuietNoise)
{
    ScriptedPlugin plugin;

    runNoiseTest(plugin, 48000.0, 64);
    const auto first = plugin.fedSincePrepare;
    runNoiseTest(plugin, 48000.0, 64);

    // 10 blocks of 64 frames on 2 channels were fed since the prepare; the second run, which
    // prepares again, must feed the same samples.
    ASSERT_EQ(first.size(), 2u * 64u * 10u);
    EXPECT_EQ(plugin.fedSincePrepare, first);

    const auto [lowest, highest] = std::minmax_element(first.begin(), first.end());
    // The noise stays within [-0.1, 0.1) yet spans more than 0.15, so a constant or silent input
    // would fail.
    EXPECT_GE(*lowest, -0.1f);
    EXPECT_LT(*highest, 0.1f);
    EXPECT_GT(*highest - *lowest, 0.15f) << "noise, not a constant";
}

TEST(ProbeNoiseTest, FirstInvalidSampleIsDescribed)
{
    constexpr auto inf = std::numeric_limits<float>::infinity();
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();

    struct Case
    {
        const char* what;
        std::vector<BadSample> output;
        const char* text;
    };

    // Channels are reported from 1 and samples from 0; a huge value is one beyond 1000000 in
    // magnitude, printed with one decimal (1000000.125 reads 1000000.1). Within block 2, channel 1
    // sample 9 is reported ahead of channel 2 sample 3, so each channel is searched to its end
    // before the next. Exactly 1000000, its negative and the smallest subnormal all pass.
    const Case cases[] = {
        {"NaN first",
         {{0, 0, 0, nan}},
         "NaN / Inf / huge value in the output (first at block 0, channel 1, sample 0: NaN; buffer 2 ch, "
         "plug-in IN 2 / OUT 2)"},
        {"negative infinity",
         {{3, 1, 17, -inf}},
         "NaN / Inf / huge value in the output (first at block 3, channel 2, sample 17: Inf; buffer 2 ch, "
         "plug-in IN 2 / OUT 2)"},
        {"huge value",
         {{7, 1, 255, -2500000.0f}},
         "NaN / Inf / huge value in the output (first at block 7, channel 2, sample 255: -2500000.0; buffer "
         "2 "
         "ch, plug-in IN 2 / OUT 2)"},
        {"just above the limit",
         {{1, 0, 4, 1000000.125f}},
         "NaN / Inf / huge value in the output (first at block 1, channel 1, sample 4: 1000000.1; buffer 2 "
         "ch, "
         "plug-in IN 2 / OUT 2)"},
        {"channel order before sample order",
         {{2, 1, 3, nan}, {2, 0, 9, inf}, {5, 0, 0, nan}},
         "NaN / Inf / huge value in the output (first at block 2, channel 1, sample 9: Inf; buffer 2 ch, "
         "plug-in IN 2 / OUT 2)"},
        {"the limit itself", {{0, 0, 0, 1000000.0f}, {0, 1, 0, -1000000.0f}}, "ok"},
        {"subnormal", {{0, 0, 0, std::numeric_limits<float>::denorm_min()}}, "ok"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ScriptedPlugin plugin;
        injectIntoOutput(plugin, c.output);

        const auto result = runNoiseTest(plugin, 48000.0, 256);

        EXPECT_EQ(result.text, c.text);
        // Only the plain "ok" text counts as a pass.
        EXPECT_EQ(result.ok, result.text == "ok");
        // 8 blocks are the full analysis run at 256 samples, as in the block-count table above.
        EXPECT_EQ(plugin.blocksSincePrepare, 8) << "a failure does not stop the test";
    }
}

TEST(ProbeNoiseTest, BufferAndDetailFollowTheEnabledBuses)
{
    using Props = ScriptedPlugin::Buses;
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();

    struct Case
    {
        const char* what;
        Props buses;
        const char* detail;
    };

    // The buffer holds as many channels as the larger of the enabled inputs and outputs. A
    // disabled side-chain adds none. A bad sample in channel 2 is reported even when only one
    // output channel exists.
    const Case cases[] = {
        {"disabled side-chain",
         Props().withInput("In", stereo).withInput("Side", stereo, false).withOutput("Out", mono),
         " (first at block 0, channel 2, sample 0: NaN; buffer 2 ch, plug-in IN 2 / OUT 1)"},
        {"enabled side-chain",
         Props().withInput("In", stereo).withInput("Side", stereo).withOutput("Out", stereo),
         " (first at block 0, channel 2, sample 0: NaN; buffer 4 ch, plug-in IN 4 / OUT 2)"},
        {"instrument", Props().withOutput("Out", stereo),
         " (first at block 0, channel 2, sample 0: NaN; buffer 2 ch, plug-in IN 0 / OUT 2)"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ScriptedPlugin plugin(c.buses);
        injectIntoOutput(plugin, {{0, 1, 0, std::numeric_limits<float>::quiet_NaN()}});

        const auto result = runNoiseTest(plugin, 48000.0, 32);

        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.text, juce::String("NaN / Inf / huge value in the output") + c.detail);
    }

    // A plug-in with no buses at all still gets a buffer of one channel, and its channel 1 is
    // searched.
    ScriptedPlugin busless(Props{});
    injectIntoOutput(busless, {{0, 0, 0, std::numeric_limits<float>::quiet_NaN()}});
    EXPECT_EQ(
        runNoiseTest(busless, 48000.0, 32).text,
        "NaN / Inf / huge value in the output (first at block 0, channel 1, sample 0: NaN; buffer 1 ch, "
        "plug-in IN 0 / OUT 0)");
}

TEST(ProbeNoiseTest, SilenceIsJudgedOverTheWholeBuffer)
{
    using Props = ScriptedPlugin::Buses;
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();

    struct Case
    {
        const char* what;
        Props buses;
        float outputLevel; // written to the plug-in's output channels
        const char* text;
    };

    // A level of 0.9e-6 counts as silent while 1.0e-6 does not. In the last case only the mono
    // output channel is zeroed; the second buffer channel keeps the input noise, so the output is
    // not called silent.
    const Case cases[] = {
        {"zeros", ScriptedPlugin::stereoEffect(), 0.0f, "ok (output is silent)"},
        {"below the threshold", ScriptedPlugin::stereoEffect(), 0.9e-6f, "ok (output is silent)"},
        {"at the threshold", ScriptedPlugin::stereoEffect(), 1.0e-6f, "ok"},
        {"noise left in a channel beyond the outputs",
         Props().withInput("In", stereo).withOutput("Out", mono), 0.0f, "ok"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ScriptedPlugin plugin(c.buses);
        // plugin is captured by reference; it outlives the run below, which is the only time the
        // handler is called.
        plugin.onProcess = [&plugin, level = c.outputLevel](juce::AudioBuffer<float>& buffer, int)
        {
            for (int k = 0; k < plugin.getTotalNumOutputChannels(); ++k)
                juce::FloatVectorOperations::fill(buffer.getWritePointer(k), level, buffer.getNumSamples());
        };

        const auto result = runNoiseTest(plugin, 48000.0, 128);

        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.text, c.text);
    }
}

TEST(ProbeNoiseTest, RecordsTheOutputAfterTheLatencyAndTellsAnUnchangedInputApart)
{
    // The output after the latency, frame for frame the same stream of noise at every block size.
    struct Case
    {
        const char* what;
        int latency;
        std::function<void(juce::AudioBuffer<float>&, int)> process;
        bool passesThrough;
        // -1 is the value given when nothing was compared, so a lower bound of -1.0 only rules out
        // the no-comparison result.
        double largestDifferenceAbove, largestDifferenceAtMost; // from the input, after the latency
    };

    // A delay line of exactly `latency` samples per channel, kept across blocks.
    const auto delayBy = [](int latency)
    {
        auto lines =
            std::make_shared<std::vector<std::vector<float>>>(2, std::vector<float>((size_t)latency));
        auto position = std::make_shared<size_t>(0);
        return [lines, position, latency](juce::AudioBuffer<float>& buffer, int)
        {
            for (int j = 0; j < buffer.getNumSamples(); ++j, *position = (*position + 1) % (size_t)latency)
                for (int k = 0; k < 2; ++k)
                    std::swap((*lines)[(size_t)k][*position], *buffer.getWritePointer(k, j));
        };
    };

    const Case cases[] = {
        {"unchanged", 0, {}, true, -1.0, 0.0},
        {"delayed by its latency", 300, delayBy(300), true, -1.0, 0.0},
        {"halved", 0, [](juce::AudioBuffer<float>& buffer, int) { buffer.applyGain(0.5f); }, false, 0.04,
         0.05},
        {"one sample changed in one channel by one step", 0,
         [](juce::AudioBuffer<float>& buffer, int block)
         {
             if (block == 0)
                 buffer.setSample(1, 3, std::nextafter(buffer.getSample(1, 3), 1.0f));
         },
         false, 0.0, 1.0e-8},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<float> atFirstSize;

        for (const auto length : {NoiseTestLength::analysis, NoiseTestLength::wholeRecording})
            for (const int blockSize : {16, 256, 4096})
            {
                ScriptedPlugin plugin;
                plugin.latency = c.latency;
                // A delayed case gets a new delay line for every run, so each block size starts
                // from empty lines, not from the previous run's tail.
                plugin.onProcess = c.latency > 0 ? delayBy(c.latency) : c.process;

                const auto result = runNoiseTest(plugin, 48000.0, blockSize, length);

                EXPECT_EQ(result.passesInputThrough, c.passesThrough) << blockSize;
                EXPECT_GT(result.largestInputDifference, c.largestDifferenceAbove) << blockSize;
                EXPECT_LE(result.largestInputDifference, c.largestDifferenceAtMost) << blockSize;
                EXPECT_EQ(result.outputChannels, 2);
                ASSERT_EQ(result.output.size(), 2u * (size_t)result.recordedFrames);

                if (length == NoiseTestLength::analysis)
                    continue;

                // Only whole recordings are compared across block sizes: the first one, at 16
                // samples, is the reference. Only the unchanged and delayed cases must match it
                // frame for frame.
                if (atFirstSize.empty())
                {
                    atFirstSize = result.output;
                }
                else if (c.process == nullptr || c.latency > 0)
                {
                    EXPECT_EQ(result.output, atFirstSize) << "block size " << blockSize;
                }
            }
    }

    ScriptedPlugin instrument(ScriptedPlugin::Buses().withOutput("Out", juce::AudioChannelSet::stereo()));
    const auto result = runNoiseTest(instrument, 48000.0, 256);
    EXPECT_FALSE(result.passesInputThrough) << "without an input nothing passes through";
    EXPECT_EQ(result.largestInputDifference, -1.0);
    // Without a latency the instrument records 8 blocks of 256 frames on its 2 outputs.
    EXPECT_EQ(result.output.size(), 2u * 2048u);

    ScriptedPlugin farBehind;
    farBehind.latency = 100000;
    const auto behind = runNoiseTest(farBehind, 48000.0, 16);
    // With latency 100000 the run stops within the latency, so nothing is recorded and no
    // comparison is made.
    EXPECT_TRUE(behind.output.empty()) << "the test ends before the recorded frames have come out";
    EXPECT_FALSE(behind.passesInputThrough);
    EXPECT_EQ(behind.largestInputDifference, -1.0);
}
