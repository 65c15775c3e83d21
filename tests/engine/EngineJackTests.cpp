/*
 * Runs the engine as the audio callback of a JACK device served by a private server that each test
 * starts and stops. The first test loads a VST3 plug-in from the system, opens the device through
 * a juce::AudioDeviceManager, and checks that the engine takes the device's rate and buffer size,
 * renders no faster than the device, and reaches the device output meter. It then checks that
 * stopping the server ends device mode with one stop notification. The second test checks that
 * removing the callback ends device mode at once and that offline rendering can then take over.
 * The server must be running before the device is opened, and the callback is removed before the
 * manager closes the device.
 */
#include "engine/EngineHarness.h"
#include "support/JackServer.h"
#include "support/MessageLoop.h"

#include <atomic>
#include <gtest/gtest.h>

namespace
{
// Opens the JACK device of the private server with two inputs and two outputs; "" or the error.
juce::String openJackDevice(juce::AudioDeviceManager& manager)
{
    // Two inputs and two outputs are requested with no saved state; false means a failure does not
    // fall back to some other device.
    manager.initialise(2, 2, nullptr, false);
    // If JUCE knows no JACK type, the current type stays as it was, which the name check below
    // catches.
    manager.setCurrentAudioDeviceType("JACK", true);
    auto* type = manager.getCurrentDeviceTypeObject();
    if (type == nullptr || type->getTypeName() != "JACK")
        return "no JACK device type";
    // The device name lists are only filled after a scan.
    type->scanForDevices();
    auto setup = manager.getAudioDeviceSetup();
    // The first name in each list is taken for each direction.
    setup.outputDeviceName = type->getDeviceNames(false)[0];
    setup.inputDeviceName = type->getDeviceNames(true)[0];
    // Default channels enable every channel of the opened device without setting channel bit
    // masks.
    setup.useDefaultInputChannels = setup.useDefaultOutputChannels = true;
    // An empty string means JUCE accepted the setup; true keeps it as the chosen setup.
    const auto error = manager.setAudioDeviceSetup(setup, true);
    if (error.isNotEmpty())
        return error;
    // An empty error alone does not prove that a device exists, so success also requires an open
    // device.
    return manager.getCurrentAudioDevice() != nullptr ? juce::String() : juce::String("no device open");
}

std::shared_ptr<juce::AudioPluginInstance> loadZamComp(FixtureHost& host, juce::String& error)
{
    // An empty result returns null while leaving error empty, so the caller's assertion message is
    // blank in that case.
    const auto found = host.describeFile(juce::File("/usr/lib/vst3/ZamComp.vst3"));
    if (found.empty())
        return nullptr;
    // The 48000 Hz and 512-sample values only serve to create the instance; the engine prepares it
    // again for the device.
    return std::shared_ptr<juce::AudioPluginInstance>(
        host.formats().createPluginInstance(found[0], 48000.0, 512, error));
}
} // namespace

TEST(EngineJack, DeviceModeRunsAtTheDevicesPaceUntilTheServerGoes)
{
    if (!juce::File("/usr/lib/vst3/ZamComp.vst3").exists())
        GTEST_SKIP() << "zam-plugins is not installed";

    // 48000 Hz with 256-frame periods; the checks below expect the engine to take these values.
    JackServer jack(48000, 256);
    ASSERT_TRUE(jack.isRunning()) << jack.error();

    FixtureHost host;
    juce::String error;
    auto plugin = loadZamComp(host, error);
    ASSERT_NE(plugin, nullptr) << error;

    KorvaneEngine engine;
    engine.setPlugin(plugin);
    // The plug-in is prepared at 44100 / 512 first, so the checks after the device opens show that
    // the device's 48000 / 256 replaced them.
    ASSERT_EQ(engine.preparePlugin(44100.0, 512, {}, {}), "");
    engine.setSourceParams(generatorParams(SourceParams::sine, -6.0f));
    // Source 1 feeds both VST inputs; VST OUT 1 and 2 go to device outputs 1 and 2.
    engine.setRouting(makeRouting({{0}, {0}}, {{0}, {1}}));
    // The counters are atomic because the notifications may arrive on the audio thread.
    std::atomic<int> changes{0}, stops{0};
    engine.onDeviceChanged = [&] { ++changes; };
    engine.onDeviceStopped = [&] { ++stops; };

    juce::AudioDeviceManager manager;
    ASSERT_EQ(openJackDevice(manager), "");
    manager.addAudioCallback(&engine);

    EXPECT_TRUE(engine.deviceRunning());
    EXPECT_FALSE(engine.isOffline());
    // Adding the callback to a running device starts it once, so exactly one change notification
    // is expected.
    EXPECT_EQ(changes.load(), 1);
    EXPECT_EQ(engine.sampleRate(), 48000.0) << "prepared at the device's rate";
    EXPECT_EQ(engine.blockSize(), 256) << "and at its buffer size";
    EXPECT_EQ(engine.lastStatus(), "");
    const auto ports = engine.getPorts();
    EXPECT_EQ(ports.numDeviceOut, 2);
    EXPECT_EQ(ports.numDeviceIn, 2);
    EXPECT_EQ(ports.deviceOutNames.size(), 2);

    // The device sets the pace: at most 187.5 blocks a second at 48000 / 256. A loaded machine makes the
    // dummy driver lose cycles, so only a steady flow is required here; the benchmark measures the pace
    // itself.
    ASSERT_TRUE(waitFor([&] { return engine.callbackCount() >= 10; }));
    const auto startBlocks = engine.callbackCount();
    const auto start = juce::Time::getMillisecondCounterHiRes();
    juce::Thread::sleep(2000);
    // Blocks divided by elapsed milliseconds, times 1000: at the device's pace, 2000 ms gives
    // about 375 blocks, or 187.5 a second.
    const auto perSecond = (double)(engine.callbackCount() - startBlocks) * 1000.0 /
                           (juce::Time::getMillisecondCounterHiRes() - start);
    EXPECT_GT(perSecond, 5.0);
    // The upper bound is 225 blocks a second, 20 % above the device's pace.
    EXPECT_LT(perSecond, 187.5 * 1.2) << "faster than the device";
    EXPECT_GT(engine.takeMeterPeak(KorvaneEngine::deviceOutMeter, 0), 0.1f)
        << "the plug-in's output reaches the device";

    jack.stop();
    // Stopping the server has to end device mode without the test removing the callback.
    ASSERT_TRUE(waitFor([&] { return !engine.deviceRunning(); })) << "device mode ends with the server";
    EXPECT_EQ(stops.load(), 1);
    const auto afterStop = engine.callbackCount();
    juce::Thread::sleep(100);
    // After the stop no further blocks arrive, so the count stays where it was.
    EXPECT_EQ(engine.callbackCount(), afterStop);

    // The callback is removed before the device is closed, and the plug-in is released last.
    manager.removeAudioCallback(&engine);
    manager.closeAudioDevice();
    engine.setPlugin(nullptr);
}

TEST(EngineJack, ClosingTheDeviceEndsDeviceModeAndOfflineTakesOver)
{
    // A rate and block size different from the first test, so the engine's values cannot come from
    // the previous run.
    JackServer jack(44100, 128);
    ASSERT_TRUE(jack.isRunning()) << jack.error();

    FixtureHost host;
    KorvaneEngine engine;
    engine.setPlugin(sharedFixture(host, "Gain"));
    juce::AudioDeviceManager manager;
    ASSERT_EQ(openJackDevice(manager), "");
    manager.addAudioCallback(&engine);
    EXPECT_EQ(engine.sampleRate(), 44100.0);
    EXPECT_EQ(engine.blockSize(), 128);
    ASSERT_TRUE(waitFor([&] { return engine.callbackCount() >= 10; }));

    manager.removeAudioCallback(&engine);
    // Removing the callback ends device mode before the device itself is closed.
    EXPECT_FALSE(engine.deviceRunning());
    manager.closeAudioDevice();

    // Offline mode needs no device: it renders two outputs at its own 48000 / 256 after the JACK
    // device is closed.
    EXPECT_EQ(engine.startOffline(48000.0, 256, 2), "");
    const auto before = engine.callbackCount();
    EXPECT_TRUE(waitFor([&] { return engine.callbackCount() >= before + 20; }));
    // The offline runner names its outputs generically instead of keeping the JACK port names.
    EXPECT_EQ(engine.getPorts().deviceOutNames, juce::StringArray("Out 1", "Out 2"));
}
