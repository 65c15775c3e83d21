#include "analysis/ScriptedPlugin.h"
#include "engine/AbandonedRunners.h"
#include "engine/EngineHarness.h"
#include "support/MessageLoop.h"

#include <atomic>
#include <gtest/gtest.h>
#include <mutex>

namespace
{
double now()
{
    return juce::Time::getMillisecondCounterHiRes();
}

} // namespace

TEST(EngineOffline, OfflineModeRendersIntoNamedOutputsAndEndsCleanly)
{
    FixtureHost host;
    KorvaneEngine engine;
    engine.setPlugin(sharedFixture(host, "Gain"));
    std::atomic<int> changes{0};
    engine.onDeviceChanged = [&] { ++changes; };
    engine.setSourceParams(generatorParams(SourceParams::square, 0.0f));
    engine.setRouting(makeRouting({{0}, {0}}, {{0}, {1}, {0}}));

    EXPECT_EQ(engine.startOffline(44100.0, 128, 3), "");
    EXPECT_TRUE(engine.isOffline());
    EXPECT_FALSE(engine.deviceRunning());
    EXPECT_EQ(changes.load(), 1);
    EXPECT_EQ(engine.sampleRate(), 44100.0);
    EXPECT_EQ(engine.blockSize(), 128);
    const auto ports = engine.getPorts();
    EXPECT_EQ(ports.numDeviceOut, 3);
    EXPECT_EQ(ports.deviceOutNames, juce::StringArray("Out 1", "Out 2", "Out 3"));
    EXPECT_EQ(ports.numDeviceIn, 0);

    ASSERT_TRUE(waitFor([&] { return engine.callbackCount() >= 20; }));
    EXPECT_EQ(engine.takeMeterPeak(KorvaneEngine::deviceOutMeter, 2), 0.35f) << "the third output is metered";

    // Out-of-range output counts are clamped; a new start replaces the runner.
    EXPECT_EQ(engine.startOffline(48000.0, 256, 100), "");
    EXPECT_EQ(engine.getPorts().numDeviceOut, 64);
    EXPECT_EQ(engine.startOffline(48000.0, 256, 0), "");
    EXPECT_EQ(engine.getPorts().numDeviceOut, 1);

    engine.stopOffline();
    EXPECT_FALSE(engine.isOffline());
    const auto stopped = engine.callbackCount();
    juce::Thread::sleep(50);
    EXPECT_EQ(engine.callbackCount(), stopped);

    engine.setPlugin(nullptr);
    EXPECT_EQ(engine.plugin(), nullptr);
}

// Blocks rendered against elapsed time x rate / block; one short window may lose to a loaded machine, so a
// pacing fault has to show in every one of three.
TEST(EngineOffline, BlocksKeepThePaceOfRealTime)
{
    KorvaneEngine engine;
    engine.setPlugin(std::make_shared<ScriptedPlugin>());
    ASSERT_EQ(engine.startOffline(48000.0, 256, 2), "");
    ASSERT_TRUE(waitFor([&] { return engine.callbackCount() >= 10; }));

    std::vector<double> errors;
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        const auto startBlocks = engine.callbackCount();
        const auto start = now();
        juce::Thread::sleep(3000);
        const auto blocks = (double)(engine.callbackCount() - startBlocks);
        const auto expected = (now() - start) / 1000.0 * 48000.0 / 256.0;
        errors.push_back(std::abs(blocks - expected) / expected);
        if (errors.back() < 0.01)
            break;
    }
    EXPECT_LT(*std::min_element(errors.begin(), errors.end()), 0.01);
    engine.stopOffline();
}

TEST(EngineOffline, AfterAStallTheRunnerResynchronisesInsteadOfRacing)
{
    auto plugin = std::make_shared<ScriptedPlugin>();
    std::mutex timesLock;
    std::vector<double> blockTimes;
    blockTimes.reserve(4096);
    std::atomic<int> blocksSeen{0};
    plugin->onProcess = [&](juce::AudioBuffer<float>&, int blockIndex)
    {
        if (blockIndex == 20)
            juce::Thread::sleep(600); // a stall three times longer than the runner will make up
        const std::lock_guard<std::mutex> lock(timesLock);
        blockTimes.push_back(now());
        ++blocksSeen;
    };
    KorvaneEngine engine;
    engine.setPlugin(plugin);
    ASSERT_EQ(engine.startOffline(48000.0, 256, 2), "");
    ASSERT_TRUE(waitFor([&] { return blocksSeen.load() >= 20 + 200; }));
    engine.stopOffline();

    const std::lock_guard<std::mutex> lock(timesLock);
    const auto stallEnd = blockTimes[20];
    const auto soon = std::count_if(blockTimes.begin() + 21, blockTimes.end(),
                                    [&](double t) { return t < stallEnd + 100.0; });
    // At 48000 / 256 a block lasts 5.33 ms: about 19 blocks in 100 ms at pace, over 100 when racing to make
    // up 600 ms.
    EXPECT_LT(soon, 45) << "blocks in the 100 ms after the stall";
    EXPECT_GT(soon, 5);
}

// Fixtures that stay 3 s in every processBlock on the runner's thread, asleep or busy writing into their
// outputs: stopping gives up after 2 s and leaves the thread and what it uses to the plug-in, the engine goes
// on without it, and the engine can go while the thread is still inside (under AddressSanitizer a thread that
// comes back to freed memory fails the test). Once the thread has come back and ended, its runner and the
// plug-in are freed.
TEST(EngineOffline, APlugInStuckInProcessBlockIsLeftBehindAndTheEngineGoesOn)
{
    for (const auto* name : {"StuckAsleep", "StuckBusy"})
    {
        SCOPED_TRACE(name);
        FixtureHost host;
        auto engine = std::make_unique<KorvaneEngine>();
        std::weak_ptr<juce::AudioPluginInstance> stuck;
        {
            auto plugin = sharedFixture(host, name);
            ASSERT_NE(plugin, nullptr);
            stuck = plugin;
            engine->setPlugin(std::move(plugin));
        }
        juce::StringArray messages;
        engine->onPluginStuck = [&](const juce::String& message) { messages.add(message); };
        engine->setSourceParams(generatorParams(SourceParams::square, 0.0f));
        engine->setRouting(makeRouting({{0}, {0}}, {{0}, {1}}));
        ASSERT_EQ(engine->startOffline(48000.0, 256, 2), "");
        juce::Thread::sleep(300); // the runner's first block is inside the plug-in

        const auto before = AbandonedRunners::get().waiting();
        engine->stopOffline();

        EXPECT_FALSE(engine->isOffline());
        EXPECT_EQ(engine->plugin(), nullptr);
        EXPECT_EQ(AbandonedRunners::get().waiting(), before + 1);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith("The plug-in did not return from processBlock for 2."))
            << messages[0];
        EXPECT_EQ(engine->lastStatus(), messages[0]);
        EXPECT_FALSE(stuck.expired()) << "the plug-in is freed while its thread is still inside it";

        // The engine goes on: another plug-in plays offline.
        engine->setPlugin(sharedFixture(host, "Gain"));
        ASSERT_EQ(engine->startOffline(48000.0, 256, 2), "");
        ASSERT_TRUE(waitFor([&] { return engine->callbackCount() >= 20; }));
        EXPECT_GT(engine->takeMeterPeak(KorvaneEngine::deviceOutMeter, 0), 0.0f);

        // The engine goes while the stuck thread is still inside the plug-in; the thread comes back, ends,
        // and everything it kept is freed on the message thread.
        engine.reset();
        EXPECT_TRUE(pumpUntil([&] { return AbandonedRunners::get().waiting() == before; }));
        EXPECT_TRUE(stuck.expired());
    }
}
