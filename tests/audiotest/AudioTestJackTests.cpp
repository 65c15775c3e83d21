#include "audiotest/AudioTestRig.h"

#include "look/AppSettings.h"
#include "session/SessionPageFixture.h"
#include "support/JackServer.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

// The Audio Test tab on a real sound device: a private JACK server on its dummy back end. Choosing the JACK
// driver opens it, the choosers show what the server offers, the choice is stored and reopened by the next
// tab, and without the server the next tab goes offline.

namespace
{
int jackDriverId(const DeviceChoosers& devices)
{
    return devices.getDeviceTypeNames().indexOf("JACK") + 1;
}

/** The next session: a new tab on a new instance, with the same settings and device manager. */
void restartTab(AudioTestRig& rig)
{
    rig.stop();
    rig.start(rig.loadFixture("Gain"));
}
} // namespace

TEST(AudioTestJack, ChoosingJackOpensTheServerAndTheNextTabReopensIt)
{
    JackServer jack;
    ASSERT_TRUE(jack.isRunning()) << jack.error();

    AudioTestRig rig;
    rig.start(rig.loadFixture("Gain"));
    auto* devices = &rig.panel->getDevices();
    ASSERT_TRUE(rig.engine.isOffline());
    ASSERT_GT(jackDriverId(*devices), 0) << devices->getDeviceTypeNames().joinIntoString(", ");
    EXPECT_EQ(devices->getDeviceTypeNames()[0], "JACK");

    devices->driverChooser.setSelectedId(jackDriverId(*devices), juce::sendNotificationSync);

    EXPECT_FALSE(rig.engine.isOffline()) << "the offline runner stops before the device opens";
    ASSERT_NE(rig.devices.getCurrentAudioDevice(), nullptr);
    EXPECT_EQ(devices->driverChooser.getText(), "JACK");
    EXPECT_TRUE(devices->outputChooser.isEnabled());
    EXPECT_GT(devices->outputChooser.getNumItems(), 0);
    EXPECT_EQ(devices->rateChooser.getText(), "48000 Hz");
    EXPECT_EQ(devices->bufferChooser.getText(), "256 samples  (5.3 ms)");
    EXPECT_EQ(devices->offlineChannelsChooser.getNumItems(), 0);
    EXPECT_FALSE(devices->offlineChannelsChooser.isVisible());
    EXPECT_TRUE(devices->deviceInfoLabel.getText().contains(" | 48000 Hz | 256 smp | latency in/out "))
        << devices->deviceInfoLabel.getText();

    const auto lines = rig.logLines("DEVICE");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].startsWith("driver=JACK out=" + devices->outputChooser.getText())) << lines[1];
    EXPECT_FALSE(lines[1].contains("ERROR")) << lines[1];
    EXPECT_EQ(AppSettings::user().getValue(AppSettings::outputMode), "device");
    EXPECT_TRUE(AppSettings::user().getValue(AppSettings::audioDevice).contains("deviceType=\"JACK\""));

    // The device drives the engine: blocks are counted and the device-output node has the server's ports.
    ASSERT_TRUE(pumpUntil([&] { return rig.engine.callbackCount() > 20; }, 20000));
    EXPECT_TRUE(rig.engine.deviceRunning());
    pumpFor(100); // the engine's device notification reaches the tab
    EXPECT_EQ(rig.panel->getCanvas().getPorts().numDeviceOut, 2);
    EXPECT_TRUE(
        rig.panel->getControls().deviceOutputNote.getText().startsWith("2 output channels of the device"));
    saveSnapshot(*rig.panel, "audiotest_jack_en");

    // The next session reopens the stored device.
    restartTab(rig);
    devices = &rig.panel->getDevices();
    EXPECT_FALSE(rig.engine.isOffline());
    ASSERT_NE(rig.devices.getCurrentAudioDevice(), nullptr);
    EXPECT_EQ(devices->driverChooser.getText(), "JACK");
    const auto reopened = rig.logLines("DEVICE");
    ASSERT_EQ(reopened.size(), 1);
    EXPECT_TRUE(reopened[0].startsWith("driver=JACK")) << reopened[0];

    // Without the server the stored device cannot open: the next session runs offline.
    rig.stop();
    rig.devices.closeAudioDevice();
    jack.stop();
    rig.start(rig.loadFixture("Gain"));
    EXPECT_TRUE(rig.engine.isOffline());
    EXPECT_EQ(rig.panel->getDevices().driverChooser.getSelectedId(), DeviceChoosers::offlineId);
    EXPECT_EQ(AppSettings::user().getValue(AppSettings::outputMode), "offline");
}
