#include "platform/SoundDeviceTypes.h"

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

    EXPECT_EQ(platformDeviceTypeRule(), DeviceTypeRule::jackThenAlsa);
}

TEST(SoundDeviceTypes, OnlyAsioOpensItsOutputDeviceAsInput)
{
    EXPECT_TRUE(inputFollowsOutput("ASIO"));
    EXPECT_FALSE(inputFollowsOutput("Windows Audio"));
    EXPECT_FALSE(inputFollowsOutput("JACK"));
    EXPECT_FALSE(inputFollowsOutput("ALSA"));
}
