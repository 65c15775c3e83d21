/*
 * Decides which of JUCE's audio device types to offer and how the no-input hint reads, from a rule
 * chosen per platform at compile time. The Windows rule matches names by substring in JUCE's
 * order; the other rule matches whole names, ignoring case, in a fixed order.
 */
#include "platform/SoundDeviceTypes.h"

DeviceTypeRule platformDeviceTypeRule()
{
#if JUCE_WINDOWS
    return DeviceTypeRule::asioAndWindowsAudio;
#else
    return DeviceTypeRule::jackThenAlsa;
#endif
}

juce::StringArray offeredDeviceTypes(const juce::StringArray& availableTypeNames, DeviceTypeRule rule)
{
    juce::StringArray offered;

    if (rule == DeviceTypeRule::asioAndWindowsAudio)
    {
        // Each matching name is kept as often as it appears in the input.
        for (const auto& name : availableTypeNames)
            if (name.containsIgnoreCase("ASIO") || name.containsIgnoreCase("Windows Audio"))
                offered.add(name);

        return offered;
    }

    // JACK first: with a JACK server running it is the device the rest of the system plays through.
    for (const auto* wanted : {"JACK", "ALSA"})
        for (const auto& name : availableTypeNames)
            if (name.equalsIgnoreCase(wanted))
                offered.addIfNotAlreadyThere(name);

    // The loop over the wanted names puts JACK before ALSA whatever JUCE's order, and each is
    // added once; the result is empty when neither is available.
    return offered;
}

bool inputFollowsOutput(const juce::String& typeName)
{
    // A substring test, so any type whose name contains "ASIO" counts.
    return typeName.containsIgnoreCase("ASIO");
}

juce::String noDeviceInputHint(DeviceTypeRule rule)
{
    if (rule == DeviceTypeRule::asioAndWindowsAudio)
        return "The device has no input. Choose an Input device (WASAPI) or an ASIO device with inputs.";

    return "The device has no input. Choose an Input device (ALSA) or a JACK server with inputs.";
}
