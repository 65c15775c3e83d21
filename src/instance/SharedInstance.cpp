/*
 * Wraps an instance in a shared pointer whose deleter hands it to the graveyard instead of
 * deleting it.
 */
#include "instance/SharedInstance.h"

#include "instance/Graveyard.h"

std::shared_ptr<juce::AudioPluginInstance>
makeSharedInstance(std::unique_ptr<juce::AudioPluginInstance> instance)
{
    if (instance == nullptr)
        return {};

    return {instance.release(),
            [](juce::AudioPluginInstance* released) { kv::Graveyard::get().add(released); }};
}
