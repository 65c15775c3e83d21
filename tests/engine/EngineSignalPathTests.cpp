/*
 * Follows the signal from the test generator through input routing, mute and solo, bypass, the
 * plug-in and output routing to the device outputs. The fixtures have known effects: Gain halves
 * its input, SurroundEcho marks each channel, and Synth starts a tone on each note-on. The
 * expected output comes from a fresh TestSignalGenerator; this matches the engine's output because
 * preparePlugin restarts the engine's generator. GainEngine bundles a prepared stereo Gain engine
 * with a sawtooth source and its expected block. The last tests check the pure helpers
 * addTestNotes, routingLogText and muteSoloLogText.
 */
#include "channels/SpeakerSlots.h"
#include "engine/EngineHarness.h"
#include "engine/EngineLogText.h"
#include "engine/TestNotes.h"
#include "engine/TestSignalGenerator.h"

#include <gtest/gtest.h>

namespace
{
constexpr int signalPathBlock = 256;

// The generator's signal as the engine makes it right after a prepare.
std::vector<float> generated(const SourceParams& params, int numSamples, double rate = 48000.0)
{
    // reset puts the generator at its start, as a prepare does for the engine's own generator.
    TestSignalGenerator generator;
    generator.reset();
    juce::AudioBuffer<float> buffer(1, numSamples);
    generator.render(buffer, 1, numSamples, rate, params);
    return {buffer.getReadPointer(0), buffer.getReadPointer(0) + numSamples};
}

// host is declared before engine, so the engine, which holds the host's plug-in, is destroyed
// first; the default member initialisers have run before the constructor body uses stereo and
// source.
struct GainEngine
{
    GainEngine()
    {
        engine.setPlugin(sharedFixture(host, "Gain"));
        EXPECT_EQ(engine.preparePlugin(48000.0, signalPathBlock, stereo, stereo), "");
        engine.setSourceParams(source);
    }

    FixtureHost host;
    KorvaneEngine engine;
    const juce::AudioChannelSet stereo = juce::AudioChannelSet::stereo();
    const SourceParams source = generatorParams(SourceParams::sawtooth, -6.0f, 440.0);
    // One block of the same sawtooth, the reference for every expected sample.
    const std::vector<float> signal = generated(source, signalPathBlock);
};
} // namespace

TEST(EngineSignalPath, GainFixtureHalvesExactlyWhatTheRoutingFeedsIt)
{
    struct Case
    {
        const char* what;
        Routing routing;
        float expected[3]; // factor of the source at device outputs 1..3
    };
    // Worked cases: with the source twice into VST IN 1, the plug-in halves 2 × signal to 1 ×
    // signal, and VST OUT 1 feeds both device outputs. In the bounds case only source 0 reaches
    // VST IN 1, VST IN 3 and device output 3 are beyond the ports, and VST OUT 1 alone reaches
    // device output 1, giving 0.5.
    const Case cases[] = {
        {"one to one", makeRouting({{0}, {0}}, {{0}, {1}}), {0.5f, 0.5f, 0.0f}},
        {"a source twice into one input", makeRouting({{0, 0}}, {{0}, {0}}), {1.0f, 1.0f, 0.0f}},
        {"both outputs summed into one device output",
         makeRouting({{0}, {0}}, {{0, 1}, {}}),
         {1.0f, 0.0f, 0.0f}},
        {"indices beyond the ports are skipped",
         makeRouting({{5, 0, -1}, {}, {0}}, {{0, 7, -2}, {}, {0}}),
         {0.5f, 0.0f, 0.0f}},
        {"nothing connected", Routing{}, {0.0f, 0.0f, 0.0f}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        GainEngine gain;
        gain.engine.setRouting(c.routing);
        // Output 3 starts at the sentinel 9 and is expected to be 0, so the engine clears channels
        // it does not feed.
        EngineOutputs outputs(3); // the engine has 2 device outputs until a device says otherwise
        outputs.fill(9.0f);
        outputs.render(gain.engine, signalPathBlock);

        // Exact equality holds because halving a float and adding two halves are exact.
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < signalPathBlock; ++i)
                ASSERT_EQ(outputs.sample(j, i), c.expected[j] * gain.signal[(size_t)i])
                    << "output " << j << " at " << i;
    }
}

TEST(EngineSignalPath, BypassPassesTheRoutedMutedInputUnchanged)
{
    GainEngine gain;
    gain.engine.setRouting(makeRouting({{0}, {0}}, {{0}, {1}}));
    // Mute on input channel 2 only; with bypass, VST IN 1 reaches output 1 unchanged and the muted
    // VST IN 2 leaves output 2 silent.
    gain.engine.setMuteSolo(true, 1, true, false);
    gain.engine.setBypass(true);
    EngineOutputs outputs(2);
    std::vector<TimingSample> timings;
    gain.engine.drainTimings(timings);

    outputs.render(gain.engine, signalPathBlock);

    for (int i = 0; i < signalPathBlock; ++i)
    {
        ASSERT_EQ(outputs.sample(0, i), gain.signal[(size_t)i]);
        ASSERT_EQ(outputs.sample(1, i), 0.0f);
    }
    gain.engine.drainTimings(timings);
    // The drain before rendering emptied the store, so this single timing belongs to the bypassed
    // block.
    EXPECT_EQ(timings.size(), 1u) << "a bypassed block is still timed";

    gain.engine.setBypass(false);
    outputs.render(gain.engine, signalPathBlock);
    EXPECT_NE(outputs.sample(0, 10), 0.0f);
    // Once bypass is off, the halved signal differs from the source.
    EXPECT_NE(outputs.sample(0, 10), gain.signal[10]) << "the plug-in processes again";
}

TEST(EngineSignalPath, MuteAndSoloActOnTheirOwnSideOnly)
{
    struct Flag
    {
        bool isIn;
        int channel;
        bool mute, solo;
    };
    struct Case
    {
        const char* what;
        std::vector<Flag> flags;
        bool vstIn[2];  // VST IN ports carrying signal
        bool vstOut[2]; // VST OUT ports carrying signal
        bool device[2]; // device outputs carrying signal
    };
    // Worked case for solo on both sides: the solo on input 1 silences VST IN 2, so VST OUT 2
    // carries nothing; the solo on output 2 silences device output 1, and device output 2 gets the
    // silent VST OUT 2, so both device outputs are silent. Channel 64 and channel -1 are ignored,
    // so valid channels run from 0 to 63.
    const Case cases[] = {
        {"nothing set", {}, {true, true}, {true, true}, {true, true}},
        {"input 1 muted", {{true, 0, true, false}}, {false, true}, {false, true}, {false, true}},
        {"input 2 soloed", {{true, 1, false, true}}, {false, true}, {false, true}, {false, true}},
        {"output 1 soloed", {{false, 0, false, true}}, {true, true}, {true, true}, {true, false}},
        {"output 2 muted: its meter still shows the plug-in",
         {{false, 1, true, false}},
         {true, true},
         {true, true},
         {true, false}},
        {"solo on both sides",
         {{true, 0, false, true}, {false, 1, false, true}},
         {true, false},
         {true, false},
         {false, false}},
        {"solo taken back",
         {{true, 0, false, true}, {true, 0, false, false}},
         {true, true},
         {true, true},
         {true, true}},
        {"a channel beyond 64 changes nothing",
         {{true, 64, true, true}, {false, -1, true, true}},
         {true, true},
         {true, true},
         {true, true}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        GainEngine gain;
        gain.engine.setRouting(makeRouting({{0}, {0}}, {{0}, {1}}));
        // Flags are applied in order, so a later flag for the same channel overrides an earlier
        // one, as in the case where the solo is taken back.
        for (const auto& flag : c.flags)
            gain.engine.setMuteSolo(flag.isIn, flag.channel, flag.mute, flag.solo);
        EngineOutputs outputs(2);
        outputs.render(gain.engine, signalPathBlock);

        for (int k = 0; k < 2; ++k)
        {
            // Each meter is read once per case; a peak above zero means the port carried signal.
            EXPECT_EQ(gain.engine.takeMeterPeak(KorvaneEngine::vstInMeter, k) > 0.0f, c.vstIn[k])
                << "VST IN " << k;
            EXPECT_EQ(gain.engine.takeMeterPeak(KorvaneEngine::vstOutMeter, k) > 0.0f, c.vstOut[k])
                << "VST OUT " << k;
            EXPECT_EQ(gain.engine.takeMeterPeak(KorvaneEngine::deviceOutMeter, k) > 0.0f, c.device[k])
                << "device " << k;
            EXPECT_EQ(outputs.buffer.getMagnitude(k, 0, signalPathBlock) > 0.0f, c.device[k])
                << "device " << k;
        }
    }
}

// SurroundEcho adds (k + 1) / 1000 to the k-th channel in its own (VST3) order, so every VST port shows which
// speaker it really is.
TEST(EngineSignalPath, VstPortKIsTheKthSpeakerInThePluginsOrder)
{
    // 6, 8 and 12 channels, each larger than a stereo default.
    const juce::AudioChannelSet sets[] = {juce::AudioChannelSet::create5point1(),
                                          juce::AudioChannelSet::create7point1(),
                                          juce::AudioChannelSet::create7point1point4()};
    for (const auto& set : sets)
    {
        SCOPED_TRACE(set.getDescription().toStdString());
        const auto n = set.size();
        FixtureHost host;
        KorvaneEngine engine;
        engine.setPlugin(sharedFixture(host, "SurroundEcho"));
        juce::StringArray deviceOutputs;
        for (int j = 0; j < n; ++j)
            deviceOutputs.add("out " + juce::String(j + 1));
        // The fake device has one output per channel, so every VST OUT can reach a device output
        // of its own.
        FakeDevice device({}, deviceOutputs);
        engine.audioDeviceAboutToStart(&device);
        ASSERT_EQ(engine.preparePlugin(48000.0, signalPathBlock, set, set), "");

        const auto ports = engine.getPorts();
        ASSERT_EQ(ports.numVstIn, n);
        ASSERT_EQ(ports.numVstOut, n);
        // VST OUT ports are named after the speakers of the set, in the plug-in's order.
        EXPECT_EQ(ports.vstOutNames, speakerLabelsOf(set));

        // The signal goes into VST IN port `fed` only; VST OUT port k goes to device output k.
        const auto source = generatorParams(SourceParams::square, 0.0f, 100.0);
        const auto signal = generated(source, signalPathBlock);
        engine.setSourceParams(source);
        for (int fed = 0; fed < n; ++fed)
        {
            // Only the VST IN port `fed` gets source 1; every VST OUT k goes to device output k.
            std::vector<std::vector<int>> vstIn((size_t)n), deviceOut((size_t)n);
            vstIn[(size_t)fed] = {0};
            for (int k = 0; k < n; ++k)
                deviceOut[(size_t)k] = {k};
            engine.setRouting(makeRouting(vstIn, deviceOut));
            ASSERT_EQ(engine.preparePlugin(48000.0, signalPathBlock, set, set),
                      ""); // the generator starts afresh

            EngineOutputs outputs(n);
            outputs.render(engine, signalPathBlock);
            for (int k = 0; k < n; ++k)
            {
                // The echo marks channel k: for k = 2 it is 0.003, so with fed = 2 sample 7 must
                // be signal[7] + 0.003, and 0.003 alone otherwise.
                const auto echo = (float)((k + 1) / 1000.0);
                const auto input = k == fed ? signal[7] : 0.0f;
                // The tolerance allows for float rounding of the sum.
                EXPECT_NEAR(outputs.sample(k, 7), input + echo, 1.0e-6) << "port " << k << ", fed " << fed;
            }
        }
    }
}

// The Synth fixture starts a decaying tone at full amplitude on the sample of each note-on.
TEST(EngineSignalPath, TestNotesReachTheSynthOnTheWholeSecondsAcrossBlocks)
{
    // None of these sizes divides 44100, so the note-ons fall at different offsets inside blocks.
    for (const int blockSize : {1000, 333, 4096})
    {
        SCOPED_TRACE(blockSize);
        FixtureHost host;
        KorvaneEngine engine;
        engine.setPlugin(sharedFixture(host, "Synth"));
        // No input layout leaves the Synth without VST IN ports, which the next line checks.
        ASSERT_EQ(engine.preparePlugin(44100.0, blockSize, {}, juce::AudioChannelSet::stereo()), "");
        EXPECT_EQ(engine.getPorts().numVstIn, 0);
        engine.setRouting(makeRouting({{0}}, {{0}}));
        engine.setMidiTestNotes(true);

        EngineOutputs outputs(2);
        // Three seconds at 44100 Hz in blocks of the given size.
        const auto recorded = outputs.record(engine, 0, 3 * 44100, blockSize);

        std::vector<int> onsets;
        // An onset is a rise of more than 0.2 in absolute value over the previous sample; the
        // first sample is compared with 0.
        for (size_t i = 0; i < recorded.size(); ++i)
            if (std::abs(recorded[i]) - (i == 0 ? 0.0f : std::abs(recorded[i - 1])) > 0.2f)
                onsets.push_back((int)i);
        // Note-ons on whole seconds: samples 0, 44100 and 88200, whatever the block size.
        EXPECT_EQ(onsets, (std::vector<int>{0, 44100, 88200}));
    }
}

TEST(EngineSignalPath, TestNotesFallOnWholeSecondsAndHalfASecondLater)
{
    struct Case
    {
        juce::int64 position;
        int numSamples, rate;
        std::vector<std::pair<bool, int>> events; // note on?, offset in the block
    };
    // Worked cases: a block at 22000 of 100 samples holds the note-off at 22050, offset 50. At
    // 8000 Hz a block from 4100 of 8192 samples runs up to 12291, holding the note-on at 8000
    // (offset 3900) and the note-off at 12000 (offset 7900). A rate of 0 gives no events.
    const Case cases[] = {
        {0, 256, 44100, {{true, 0}}},
        {22000, 100, 44100, {{false, 50}}},
        {44000, 200, 44100, {{true, 100}}},
        {22050, 1, 44100, {{false, 0}}},
        {44099, 1, 44100, {}},
        {0, 8192, 8000, {{true, 0}, {false, 4000}, {true, 8000}}},
        {4100, 8192, 8000, {{true, 3900}, {false, 7900}}},
        {0, 256, 0, {}},
    };
    for (const auto& c : cases)
    {
        juce::MidiBuffer midi;
        addTestNotes(midi, c.position, c.numSamples, c.rate);
        std::vector<std::pair<bool, int>> events;
        for (const auto metadata : midi)
        {
            const auto message = metadata.getMessage();
            EXPECT_EQ(message.getChannel(), 1);
            EXPECT_EQ(message.getNoteNumber(), 60);
            // Note-offs are expected to carry velocity 0.
            EXPECT_EQ(message.getVelocity(), message.isNoteOn() ? 100 : 0);
            events.emplace_back(message.isNoteOn(), metadata.samplePosition);
        }
        EXPECT_EQ(events, c.events) << "block at " << c.position << " of " << c.numSamples;
    }
}

TEST(EngineSignalPath, LogLinesNameEveryConnectionFromOne)
{
    // Indices are printed from one, empty lists print nothing, and connections are listed per VST
    // input, then per device output.
    EXPECT_EQ(routingLogText(makeRouting({{0}, {1}}, {{0}, {1}})),
              "connections: src1->vstIn1 src2->vstIn2 vstOut1->devOut1 vstOut2->devOut2");
    EXPECT_EQ(routingLogText(makeRouting({{}, {0, 2}}, {{}, {}, {1}})),
              "connections: src1->vstIn2 src3->vstIn2 vstOut2->devOut3");
    // With nothing connected the line says "(none)".
    EXPECT_EQ(routingLogText(makeRouting({{}}, {})), "connections: (none)");
    // Channel index 2 is printed as VST IN 3.
    EXPECT_EQ(muteSoloLogText(true, 2, true, false), "VST IN 3: mute on, solo off");
    EXPECT_EQ(muteSoloLogText(false, 0, false, true), "VST OUT 1: mute off, solo on");
}
