#include "analysis/ScriptedPlugin.h"
#include "engine/EngineHarness.h"

#include <atomic>
#include <gtest/gtest.h>
#include <mutex>

namespace
{
double now()
{
    return juce::Time::getMillisecondCounterHiRes();
}

bool waitFor(const std::function<bool()>& condition, double timeoutMs = 20000.0)
{
    const auto deadline = now() + timeoutMs;
    while (!condition())
    {
        if (now() > deadline)
            return false;
        juce::Thread::sleep(5);
    }
    return true;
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
