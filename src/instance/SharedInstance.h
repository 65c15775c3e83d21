#pragma once
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** Shares a plug-in instance; when the last owner lets go, the instance goes to kv::Graveyard instead of
   being deleted. Every plug-in instance of the program is held this way. An empty input gives an empty
   pointer. The last owner must let go on the message thread. */
std::shared_ptr<juce::AudioPluginInstance>
makeSharedInstance(std::unique_ptr<juce::AudioPluginInstance> instance);
