#include "platform/SoundDeviceTypes.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <gtest/gtest.h>

TEST(SoundDeviceTypes, EachRuleOffersItsTypesInItsOrder)
{
    struct Case
    {
        DeviceTypeRule rule;
        juce::StringArray available, offered;
    };

    const Case cases[] = {
        {DeviceTypeRule::jackThenAlsa, {"ALSA", "JACK"}, {"JACK", "ALSA"}},
        {DeviceTypeRule::jackThenAlsa, {"ALSA"}, {"ALSA"}},
        {DeviceTypeRule::jackThenAlsa, {"ALSA HW", "Pulse", "jack"}, {"jack"}},
        {DeviceTypeRule::jackThenAlsa, {}, {}},
        {DeviceTypeRule::asioAndWindowsAudio,
         {"Windows Audio", "Windows Audio (Exclusive Mode)", "DirectSound", "ASIO"},
         {"Windows Audio", "Windows Audio (Exclusive Mode)", "ASIO"}},
        {DeviceTypeRule::asioAndWindowsAudio, {"ALSA", "JACK"}, {}},
    };

    for (const auto& c : cases)
        EXPECT_EQ(offeredDeviceTypes(c.available, c.rule), c.offered) << c.available.joinIntoString(",");

    // The hint for a device without input names the types of its own rule.
    EXPECT_TRUE(noDeviceInputHint(DeviceTypeRule::jackThenAlsa).contains("(ALSA) or a JACK server"));
    EXPECT_TRUE(
        noDeviceInputHint(DeviceTypeRule::asioAndWindowsAudio).contains("(WASAPI) or an ASIO device"));
}

// The rule of this build finds its types among those this build's JUCE creates (JACK and ALSA on Linux, the
// Windows Audio ones on Windows): a rule of the other system would offer nothing.
TEST(SoundDeviceTypes, ThisSystemsRuleOffersTypesOfThisBuild)
{
    juce::AudioDeviceManager manager;
    juce::StringArray available;
    for (auto* type : manager.getAvailableDeviceTypes())
        available.add(type->getTypeName());

    EXPECT_FALSE(offeredDeviceTypes(available).isEmpty()) << available.joinIntoString(", ");
}

TEST(SoundDeviceTypes, OnlyAsioOpensItsOutputDeviceAsInput)
{
    EXPECT_TRUE(inputFollowsOutput("ASIO"));
    EXPECT_FALSE(inputFollowsOutput("Windows Audio"));
    EXPECT_FALSE(inputFollowsOutput("JACK"));
    EXPECT_FALSE(inputFollowsOutput("ALSA"));
}
