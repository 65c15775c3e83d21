/*
 * Checks how the engine's audio callback behaves on the rendering thread. Blocks are driven
 * directly through EngineOutputs::render, so each test controls the length and the thread of every
 * block. A block that finds the engine's lock taken, and a block the engine cannot render (no
 * plug-in, not prepared, too long, empty or negative), must come out silent, uncounted and
 * untimed, and must leave samples past its end untouched. Rendering must make no heap allocation
 * while the message thread keeps changing routing, source, mute and solo, bypass, gain and channel
 * layouts. Every rendered block leaves one timing sample, meters keep their peak until it is
 * taken, and silenced outputs are metered before they are cleared.
 */
#include "analysis/ScriptedPlugin.h"
#include "engine/AllocationCounter.h"
#include "engine/EngineHarness.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <utility>

namespace
{
// The block length most tests prepare and render with.
constexpr int realtimeBlock = 256;

std::shared_ptr<ScriptedPlugin> scriptedStereo()
{
    return std::make_shared<ScriptedPlugin>();
}

// drainTimings moves the engine's stored timings into the vector, so the size is the number of
// timed blocks since the previous drain.
int timingsWritten(KorvaneEngine& engine)
{
    std::vector<TimingSample> timings;
    engine.drainTimings(timings);
    return (int)timings.size();
}
} // namespace

TEST(EngineRealtime, ABlockThatFindsTheLockTakenIsSilentAtOnce)
{
    KorvaneEngine engine;
    auto plugin = scriptedStereo();
    engine.setPlugin(plugin);
    ASSERT_EQ(engine.preparePlugin(48000.0, realtimeBlock, {}, {}), "");
    engine.setSourceParams(generatorParams(SourceParams::square, 0.0f));
    engine.setRouting(makeRouting({{0}, {0}}, {{0}, {1}}));

    // While the first block is inside the plug-in (the engine's lock held on this thread), a second thread
    // renders a block of its own.
    EngineOutputs otherOutputs(2);
    // 9 is a sentinel: any sample the engine writes, even a zero, replaces it.
    otherOutputs.fill(9.0f);
    std::atomic<bool> otherReturned{false};
    bool returnedWhileHeld = false;
    std::thread other;
    bool started = false;
    // The scripted plug-in runs this hook from inside the outer block, while that block holds the
    // engine's lock.
    plugin->onProcess = [&](juce::AudioBuffer<float>& buffer, int)
    {
        // std::exchange sets started and returns its old value, so only the first call with
        // samples starts the second thread.
        if (buffer.getNumSamples() == 0 || std::exchange(started, true))
            return;
        // The second render runs on its own thread, so it meets the lock held by this thread.
        other = std::thread(
            [&]
            {
                otherOutputs.render(engine, realtimeBlock);
                otherReturned = true;
            });
        // If the second render waited for the lock, it could not return before this hook returns,
        // so the loop would end only at the 20 s deadline with otherReturned still false.
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + 20000.0;
        while (!otherReturned && juce::Time::getMillisecondCounterHiRes() < deadline)
            juce::Thread::sleep(1);
        returnedWhileHeld = otherReturned;
    };

    EngineOutputs outputs(2);
    outputs.render(engine, realtimeBlock);
    // The second thread is joined only after the outer block has finished, because its lambda
    // refers to locals of this test.
    other.join();

    EXPECT_TRUE(returnedWhileHeld) << "the second block waited for the lock";
    // The refused block is zeroed over its 256 samples, and sample 256, outside the block, keeps
    // the sentinel.
    EXPECT_EQ(otherOutputs.buffer.getMagnitude(0, realtimeBlock), 0.0f);
    EXPECT_EQ(otherOutputs.sample(0, realtimeBlock), 9.0f) << "nothing written beyond the block";
    EXPECT_EQ(outputs.sample(0, 0), 0.7f);
    // Only the outer block is counted and timed.
    EXPECT_EQ(engine.callbackCount(), 1);
    EXPECT_EQ(timingsWritten(engine), 1);
}

TEST(EngineRealtime, BlocksTheEngineCannotRenderAreSilentUntimedAndUncounted)
{
    // One block the engine must refuse, and how the engine is set up before it.
    struct Case
    {
        const char* what;
        int preparedBlock; // 0: no prepare
        bool withPlugin;
        int numSamples;
    };
    // In the 8193 case the plug-in is prepared for 16384 samples, so the refusal comes from the
    // source buffer, not from the prepared size.
    const Case cases[] = {
        {"no plug-in", 0, false, realtimeBlock},
        {"not prepared", 0, true, realtimeBlock},
        {"one sample longer than prepared", realtimeBlock, true, realtimeBlock + 1},
        {"longer than the source buffer", 16384, true, 8193},
        {"no samples", realtimeBlock, true, 0},
        {"a negative length", realtimeBlock, true, -5},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        KorvaneEngine engine;
        if (c.withPlugin)
            engine.setPlugin(scriptedStereo());
        if (c.preparedBlock > 0)
        {
            ASSERT_EQ(engine.preparePlugin(48000.0, c.preparedBlock, {}, {}), "");
        }
        engine.setRouting(makeRouting({{0}, {0}}, {{0}, {1}}));
        // 16384 samples per channel leave room for the longest case plus the sentinel after it.
        EngineOutputs outputs(2, 16384);
        outputs.fill(9.0f);

        outputs.render(engine, c.numSamples);

        // A negative length clears nothing: for -5 the range is empty and only sample 0 is checked
        // for the sentinel.
        const auto cleared = std::max(0, c.numSamples);
        for (int j = 0; j < 2; ++j)
        {
            EXPECT_EQ(outputs.buffer.getMagnitude(j, 0, cleared), 0.0f);
            EXPECT_EQ(outputs.sample(j, cleared), 9.0f) << "written beyond the block";
        }
        EXPECT_EQ(engine.callbackCount(), 0);
        EXPECT_EQ(timingsWritten(engine), 0);
    }

    KorvaneEngine engine;
    // preparePlugin refuses with this message when no plug-in is set.
    EXPECT_EQ(engine.preparePlugin(48000.0, realtimeBlock, {}, {}), "no plug-in");
}

TEST(EngineRealtime, TheRenderingThreadNeverAllocates)
{
    FixtureHost host;
    KorvaneEngine engine;
    engine.setPlugin(sharedFixture(host, "Gain"));
    // Starting a fake two-in, two-out device puts the engine in device mode, so the deviceInput
    // source has inputs to read.
    FakeDevice device({"in 1", "in 2"}, {"out 1", "out 2"});
    engine.audioDeviceAboutToStart(&device);
    // Test notes add MIDI on every block, so the MIDI path is part of the count.
    engine.setMidiTestNotes(true);

    constexpr int blocksToCount = 10000;
    std::atomic<bool> done{false};
    std::atomic<long long> counted{-1};
    std::thread renderer(
        [&]
        {
            juce::AudioBuffer<float> inputs(2, realtimeBlock);
            // A ramp of 0.001 per sample gives the device inputs a nonzero signal.
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < realtimeBlock; ++i)
                    inputs.setSample(c, i, 0.001f * (float)i);
            EngineOutputs outputs(2);
            const auto before = AllocationCounter::count();
            {
                // Allocations are counted while the scope is alive; the difference between the
                // counter before and after is the result.
                const AllocationCounter::Scope scope;
                // Blocks refused while the message thread prepares again are not counted, so the
                // loop keeps rendering until 10000 blocks really ran.
                while (engine.callbackCount() < blocksToCount)
                    outputs.render(engine, realtimeBlock, inputs.getArrayOfReadPointers(), 2);
            }
            counted = AllocationCounter::count() - before;
            done = true;
        });

    // Meanwhile the message thread changes everything the user can change.
    const juce::AudioChannelSet formats[] = {juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono(),
                                             juce::AudioChannelSet::create5point1()};
    const Routing routings[] = {makeRouting({{0}, {0}}, {{0}, {1}}), makeRouting({{0, 1}}, {{0, 1}, {0}}),
                                makeRouting({{1}, {0}, {0}}, {{2}, {}, {0}}), Routing{}};
    // The changes cycle through moduli with different periods, so many combinations of routing,
    // source, mute, solo, bypass and gain meet rendering blocks.
    for (int change = 0; !done; ++change)
    {
        // The fourth routing is empty: nothing is connected.
        engine.setRouting(routings[change % 4]);
        auto params = generatorParams(change % 9, -10.0f, 100.0 + change);
        // Every fifth change switches the source to the device inputs.
        if (change % 5 == 4)
            params.sourceKind = SourceParams::deviceInput;
        engine.setSourceParams(params);
        engine.setMuteSolo(change % 2 == 0, change % 3, change % 4 == 0, change % 7 == 0);
        engine.setBypass(change % 11 == 0);
        engine.setOutputGain(0.5f + (float)(change % 3));
        // Every 50th change prepares again, cycling stereo, mono and 5.1 for both sides: changes
        // 0, 50 and 100 use stereo, mono and 5.1 in turn.
        if (change % 50 == 0)
        {
            const auto& format = formats[(size_t)(change / 50) % 3];
            EXPECT_EQ(engine.preparePlugin(48000.0, realtimeBlock, format, format), "");
        }
        std::vector<TimingSample> timings;
        engine.drainTimings(timings);
        // Meters of four kinds are taken on channels cycling through 0..63, at the same time as
        // the blocks write them.
        for (int k = 0; k < 4; ++k)
            engine.takeMeterPeak(k, change % 64);
        juce::Thread::sleep(2);
    }
    renderer.join();

    // The check runs only after the join, so the renderer has finished; it is skipped where the
    // counter cannot count.
    if (!AllocationCounter::counts())
        GTEST_SKIP() << AllocationCounter::notCountedHere;
    EXPECT_EQ(counted.load(), 0) << "heap allocations on the rendering thread over " << blocksToCount
                                 << " blocks";
}

TEST(EngineRealtime, EveryRenderedBlockLeavesOneTimingAndMetersHoldTheirPeakUntilTaken)
{
    KorvaneEngine engine;
    engine.setPlugin(scriptedStereo());
    // 64-sample blocks keep 20000 renders short.
    ASSERT_EQ(engine.preparePlugin(48000.0, 64, {}, {}), "");
    engine.setSourceParams(generatorParams(SourceParams::square, 0.0f));
    engine.setRouting(makeRouting({{0}}, {{0}}));
    EngineOutputs outputs(2);
    for (int i = 0; i < 20000; ++i)
        outputs.render(engine, 64);

    std::vector<TimingSample> timings;
    engine.drainTimings(timings);
    EXPECT_EQ(engine.callbackCount(), 20000);
    // 20000 blocks were counted but 16384 timings kept, so the timing store holds at most 16384
    // samples and the other 3616 are not kept.
    ASSERT_EQ(timings.size(), 16384u);
    for (const auto& timing : timings)
    {
        ASSERT_GE(timing.processBlockMicros, 0.0f);
        // A block's callback time includes the time spent in processBlock.
        ASSERT_GE(timing.callbackMicros, timing.processBlockMicros);
    }

    // Each kind holds its peak until the first take returns it; the second take finds 0.
    for (int kind : {(int)KorvaneEngine::sourceMeter, (int)KorvaneEngine::vstInMeter,
                     (int)KorvaneEngine::vstOutMeter, 7})
    {
        EXPECT_EQ(engine.takeMeterPeak(kind, 0), 0.7f) << kind;
        EXPECT_EQ(engine.takeMeterPeak(kind, 0), 0.0f) << "taken once " << kind;
    }
    // Only VST IN 1 is routed, so VST IN 2 never sees a signal.
    EXPECT_EQ(engine.takeMeterPeak(KorvaneEngine::vstInMeter, 1), 0.0f) << "nothing routed there";
    // Channel 64 and channel -1 are outside the meters and read as 0.
    EXPECT_EQ(engine.takeMeterPeak(0, 64), 0.0f);
    EXPECT_EQ(engine.takeMeterPeak(0, -1), 0.0f);

    // After the earlier take reset the meter, one more block raises it again; the second drain
    // returns only that block's timing.
    outputs.render(engine, 64);
    EXPECT_EQ(engine.takeMeterPeak(KorvaneEngine::deviceOutMeter, 0), 0.7f) << "a new block raises it again";
    engine.drainTimings(timings);
    EXPECT_EQ(timings.size(), 1u);
}

TEST(EngineRealtime, SilencedOutputsAreMeteredThenCleared)
{
    KorvaneEngine engine;
    engine.setPlugin(scriptedStereo());
    ASSERT_EQ(engine.preparePlugin(48000.0, realtimeBlock, {}, {}), "");
    engine.setSourceParams(generatorParams(SourceParams::square, 0.0f));
    engine.setRouting(makeRouting({{0}}, {{0}}));
    // With gain 0.5 the device output meter reads 0.7 × 0.5 = 0.35, even though the output is
    // silenced.
    engine.setOutputGain(0.5f);
    engine.setOutputSilenced(true);
    EngineOutputs outputs(2);
    outputs.render(engine, realtimeBlock);
    EXPECT_EQ(outputs.buffer.getMagnitude(0, realtimeBlock), 0.0f);
    EXPECT_EQ(engine.takeMeterPeak(KorvaneEngine::deviceOutMeter, 0), 0.35f);

    engine.setOutputSilenced(false);
    outputs.render(engine, realtimeBlock);
    // Without silencing, the same 0.35 reaches the output buffer.
    EXPECT_EQ(outputs.buffer.getMagnitude(0, realtimeBlock), 0.35f);
}
