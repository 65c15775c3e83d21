/*
 * Tests how KorvaneEngine handles input it cannot fully honour: a channel format the plug-in
 * refuses, buses or devices wider than 64 channels, a plug-in with no buses, a plug-in that
 * changes its buses after being prepared, and a missing plug-in or impossible rate or block size.
 * Each test builds its own engine, prepares it, sets the source and routing, and drives single
 * blocks through EngineOutputs. The tests check the returned message, the port counts from
 * getPorts, callbackCount, the output samples and the meters. Outputs are often pre-filled with 9
 * so that a block which writes nothing shows up as a failure.
 */
#include "analysis/ScriptedPlugin.h"
#include "channels/FormatCatalogue.h"
#include "engine/EngineHarness.h"

#include <gtest/gtest.h>

namespace
{
// One block size for every test, with one block rendered per render call.
constexpr int badInputBlock = 256;

std::shared_ptr<ScriptedPlugin> scriptedWith(const ScriptedPlugin::Buses& buses)
{
    return std::make_shared<ScriptedPlugin>(buses);
}
} // namespace

// The StereoOnly fixture rejects 5.1, so preparePlugin returns the refusal text but still prepares
// the plug-in in stereo. The later render counts one callback, and the square source routed
// through VST IN 0 and device output 0 yields the expected 0.7 at sample 0.
TEST(EngineBadInput, ARefusedFormatIsReportedAndThePluginPlaysInTheFormatItKept)
{
    FixtureHost host;
    KorvaneEngine engine;
    engine.setPlugin(sharedFixture(host, "StereoOnly"));
    const auto surround = juce::AudioChannelSet::create5point1();

    EXPECT_EQ(engine.preparePlugin(48000.0, badInputBlock, surround, surround),
              "The plug-in did not accept this channel format (IN " + formatNameOf(surround) + " / OUT " +
                  formatNameOf(surround) + "). It keeps its current format.");
    EXPECT_EQ(engine.currentIn(), juce::AudioChannelSet::stereo());
    EXPECT_EQ(engine.currentOut(), juce::AudioChannelSet::stereo());
    const auto ports = engine.getPorts();
    EXPECT_EQ(ports.numVstIn, 2);
    EXPECT_EQ(ports.vstInNames, juce::StringArray("L", "R"));

    engine.setSourceParams(generatorParams(SourceParams::square, 0.0f));
    engine.setRouting(makeRouting({{0}}, {{0}}));
    EngineOutputs outputs(2);
    outputs.render(engine, badInputBlock);
    EXPECT_EQ(engine.callbackCount(), 1) << "prepared all the same";
    EXPECT_EQ(outputs.sample(0, 0), 0.7f);
}

// The plug-in has 70 + 40 input channels and 70 output channels. It fills each buffer channel c
// with (c + 1) / 100, so VST OUT 63 carries 0.64 and VST OUT 0 carries 0.01. The routing sends
// device output 0 from VST OUT 63 and device output 1 from VST OUT 0.
TEST(EngineBadInput, MoreThan64ChannelsShowAsSixtyFourPortsAndNothingIsWrittenOutsideABuffer)
{
    const auto wide = juce::AudioChannelSet::discreteChannels(70);
    auto plugin = scriptedWith(ScriptedPlugin::Buses()
                                   .withInput("In", wide)
                                   .withInput("Side", juce::AudioChannelSet::discreteChannels(40))
                                   .withOutput("Out", wide));
    int channelsSeen = 0;
    plugin->onProcess = [&](juce::AudioBuffer<float>& buffer, int)
    {
        channelsSeen = buffer.getNumChannels();
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            juce::FloatVectorOperations::fill(buffer.getWritePointer(c), (float)(c + 1) / 100.0f,
                                              buffer.getNumSamples());
    };
    KorvaneEngine engine;
    engine.setPlugin(plugin);
    ASSERT_EQ(engine.preparePlugin(48000.0, badInputBlock, {}, {}), "");

    const auto ports = engine.getPorts();
    EXPECT_EQ(ports.numVstIn, 64);
    EXPECT_EQ(ports.numVstOut, 64);
    EXPECT_EQ(ports.vstInNames.size(), 64);

    engine.setSourceParams(generatorParams(SourceParams::square, 0.0f));
    engine.setRouting(makeRouting({{0}}, {{63}, {0}}));
    EngineOutputs outputs(2);
    outputs.render(engine, badInputBlock);
    // 110 is the sum of both input buses (70 + 40), which is larger than the 70 outputs, so the
    // buffer must be sized by the larger side.
    EXPECT_EQ(channelsSeen, 110) << "the plug-in gets every channel of every bus";
    EXPECT_FLOAT_EQ(outputs.sample(0, 0), 0.64f);
    EXPECT_FLOAT_EQ(outputs.sample(1, 0), 0.01f);
    EXPECT_FLOAT_EQ(engine.takeMeterPeak(KorvaneEngine::vstOutMeter, 63), 0.64f);
}

// With no buses, getPorts reports zero ports in each direction, and the routing points at ports
// that do not exist. The plug-in must still process one block, and every output that was filled
// with 9 must end silent.
TEST(EngineBadInput, APluginWithoutBusesStillRunsOnASilentBuffer)
{
    auto plugin = scriptedWith(ScriptedPlugin::Buses());
    KorvaneEngine engine;
    engine.setPlugin(plugin);
    ASSERT_EQ(engine.preparePlugin(48000.0, badInputBlock, juce::AudioChannelSet::stereo(), {}), "");
    const auto ports = engine.getPorts();
    EXPECT_EQ(ports.numVstIn, 0);
    EXPECT_EQ(ports.numVstOut, 0);

    engine.setRouting(makeRouting({{0}, {0}}, {{0}, {1}}));
    EngineOutputs outputs(2);
    outputs.fill(9.0f);
    const auto before = plugin->blocksSincePrepare;
    outputs.render(engine, badInputBlock);
    EXPECT_EQ(plugin->blocksSincePrepare, before + 1);
    EXPECT_EQ(outputs.buffer.getMagnitude(0, badInputBlock), 0.0f);
}

// The first render counts one callback. After the plug-in's buses grow to 8 channels without a new
// prepare, the engine must skip processing rather than hand it a two-channel buffer. It must still
// clear the outputs, and callbackCount must stay at 1.
TEST(EngineBadInput, APluginThatWidensItsBusesAfterThePrepareIsNotHandedTooSmallABuffer)
{
    auto plugin = scriptedWith(ScriptedPlugin::stereoEffect());
    KorvaneEngine engine;
    engine.setPlugin(plugin);
    ASSERT_EQ(engine.preparePlugin(48000.0, badInputBlock, {}, {}), "");
    EngineOutputs outputs(2);
    outputs.render(engine, badInputBlock);
    const auto processed = plugin->blocksSincePrepare;
    EXPECT_EQ(engine.callbackCount(), 1);

    // Behind the engine's back the plug-in now has eight channels a side.
    ASSERT_TRUE(plugin->setChannelLayoutOfBus(true, 0, juce::AudioChannelSet::discreteChannels(8)));
    ASSERT_TRUE(plugin->setChannelLayoutOfBus(false, 0, juce::AudioChannelSet::discreteChannels(8)));
    outputs.fill(9.0f);
    outputs.render(engine, badInputBlock);
    EXPECT_EQ(plugin->blocksSincePrepare, processed) << "not processed with two channels";
    EXPECT_EQ(outputs.buffer.getMagnitude(0, badInputBlock), 0.0f);
    EXPECT_EQ(engine.callbackCount(), 1);

    // Preparing again picks up the 8-channel layout, so processing resumes and the count reaches
    // 2.
    ASSERT_EQ(engine.preparePlugin(48000.0, badInputBlock, {}, {}), "");
    EXPECT_EQ(engine.getPorts().numVstIn, 8);
    outputs.render(engine, badInputBlock);
    EXPECT_EQ(engine.callbackCount(), 2);
}

// Every rejected prepare returns a non-empty message, and the offline start with a negative rate
// fails. The engine is never prepared, so a render leaves callbackCount at 0.
TEST(EngineBadInput, PreparingWithoutAPluginOrWithANonsenseRateLeavesTheEngineSilent)
{
    KorvaneEngine engine;
    EXPECT_EQ(engine.preparePlugin(48000.0, badInputBlock, {}, {}), "no plug-in");
    engine.setPlugin(scriptedWith(ScriptedPlugin::stereoEffect()));
    EXPECT_NE(engine.preparePlugin(0.0, badInputBlock, {}, {}), "");
    EXPECT_NE(engine.preparePlugin(48000.0, 0, {}, {}), "");
    EXPECT_NE(engine.startOffline(-1.0, badInputBlock, 2), "");
    EXPECT_FALSE(engine.isOffline());

    EngineOutputs outputs(2);
    outputs.render(engine, badInputBlock);
    EXPECT_EQ(engine.callbackCount(), 0);
}

// A 70-channel device is capped at 64 device ports and 64 sources. Input channel c carries (c + 1)
// / 100. VST IN 0 takes sources 63 and 69, and all 70 device outputs take VST OUT 0. Only source
// 63 (0.64) exists, so outputs 0 and 63 read 0.64, while outputs 64 to 69, which have no port,
// must be silent.
TEST(EngineBadInput, ADeviceWithMoreThan64ChannelsGivesSixtyFourPortsAndSilenceBeyond)
{
    juce::StringArray names;
    for (int j = 0; j < 70; ++j)
        names.add("ch " + juce::String(j + 1));
    FakeDevice device(names, names);
    KorvaneEngine engine;
    engine.setPlugin(scriptedWith(ScriptedPlugin::stereoEffect()));
    engine.audioDeviceAboutToStart(&device);
    SourceParams params;
    params.sourceKind = SourceParams::deviceInput;
    params.levelDb = 0.0f;
    engine.setSourceParams(params);

    const auto ports = engine.getPorts();
    EXPECT_EQ(ports.numDeviceIn, 64);
    EXPECT_EQ(ports.numDeviceOut, 64);
    EXPECT_EQ(ports.numSources, 64);
    EXPECT_EQ(ports.deviceOutNames[63], "ch 64");

    // Input 70 patched nowhere can be; input 64 reaches every device output that is routed.
    juce::AudioBuffer<float> in(70, badInputBlock);
    for (int c = 0; c < 70; ++c)
        juce::FloatVectorOperations::fill(in.getWritePointer(c), (float)(c + 1) / 100.0f, badInputBlock);
    std::vector<std::vector<int>> deviceOut(70, std::vector<int>{0});
    engine.setRouting(makeRouting({{63, 69}}, deviceOut));
    EngineOutputs outputs(70);
    outputs.fill(9.0f);
    outputs.render(engine, badInputBlock, in.getArrayOfReadPointers(), 70);
    EXPECT_FLOAT_EQ(outputs.sample(0, 0), 0.64f);
    EXPECT_FLOAT_EQ(outputs.sample(63, 0), 0.64f);
    for (int j = 64; j < 70; ++j)
        EXPECT_EQ(outputs.buffer.getMagnitude(j, 0, badInputBlock), 0.0f) << "output " << j;
}
