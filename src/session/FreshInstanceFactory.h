#pragma once
#include "analysis/PluginProbe.h"

/** The analysis's source of fresh instances. The returned function ignores the rate and block size it is
   given: it creates a new instance of `description` synchronously at 48000 Hz / 512 (the test's own prepare
   sets the rest) and returns it through makeSharedInstance, or an empty pointer when creation fails. The
   format manager must outlive the function. Message thread. */
PluginProbe::FreshInstanceFactory makeFreshInstanceFactory(juce::AudioPluginFormatManager& formatManager,
                                                           const juce::PluginDescription& description);
