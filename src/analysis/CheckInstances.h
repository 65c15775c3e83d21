#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

/** Where the extra checks get their own instances of the plug-in and where they give them back. Message
    thread. */
struct CheckInstances
{
    /** A new instance of the plug-in, or nullptr when it cannot be created. */
    std::function<std::unique_ptr<juce::AudioPluginInstance>()> create;

    /** Takes an instance a check has finished with (the program defers its destruction); when empty the
        instance is deleted at once. */
    std::function<void(std::unique_ptr<juce::AudioPluginInstance>)> release;

    void letGo(std::unique_ptr<juce::AudioPluginInstance> instance) const
    {
        if (instance != nullptr && release)
            release(std::move(instance));
    }
};
