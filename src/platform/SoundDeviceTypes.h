#pragma once
#include <juce_core/juce_core.h>

/** Which of JUCE's sound device types the Audio Test tab offers, and how they open their input: the one place
    that knows the platform's device type names. Pure functions; any thread.

    Windows offers the types whose names contain "ASIO" or "Windows Audio" (ignoring case), in JUCE's order;
    an ASIO device is one device for both directions. Linux offers "JACK", then "ALSA"; both choose their
   input device separately, as "Windows Audio" does. */
enum class DeviceTypeRule
{
    asioAndWindowsAudio,
    jackThenAlsa
};

/** The rule of the platform the program is built for. */
DeviceTypeRule platformDeviceTypeRule();

/** The type names to offer, in chooser order, from JUCE's available type names. */
juce::StringArray offeredDeviceTypes(const juce::StringArray& availableTypeNames,
                                     DeviceTypeRule rule = platformDeviceTypeRule());

/** True when a device of this type is opened with its output device as its input device too (ASIO); such a
    type ignores the input device chooser. */
bool inputFollowsOutput(const juce::String& typeName);

/** The English hint under the device-input source when the open device delivers no input. */
juce::String noDeviceInputHint(DeviceTypeRule rule = platformDeviceTypeRule());
