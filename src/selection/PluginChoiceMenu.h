#pragma once
#include <juce_audio_processors/juce_audio_processors.h>

/** The menu offered when one file holds several plug-ins: a header with the count, then one item per plug-in
    (ids 1, 2, 3 ... in the given order), "name   (manufacturer)". */
juce::PopupMenu makePluginChoiceMenu(const std::vector<juce::PluginDescription>& choices);
