#pragma once
#include "analysis/CheckInstances.h"
#include "engine/KorvaneEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

/** The Response tab's source of instances: each one a new instance of the plug-in at the engine's rate in
    blocks of 256, set to the engine's main formats and given the state of the main instance (as
    `mainInstance` returns it, null once it is gone), so that what the user set in the editor is what is
    measured. Given back instances go to the graveyard. The format manager and the engine must outlive the
    functions. Message thread. */
CheckInstances makeMeasuringInstances(juce::AudioPluginFormatManager& formatManager,
                                      const juce::PluginDescription& description, const KorvaneEngine& engine,
                                      std::function<juce::AudioPluginInstance*()> mainInstance);
