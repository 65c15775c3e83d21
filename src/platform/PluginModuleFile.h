#pragma once
#include <juce_core/juce_core.h>

/** The path to give JUCE's VST3 hosting for a plug-in the user chose as a `.vst3` file or bundle folder.
    Linux: the path as it is (JUCE reads bundles there). Windows: for a bundle folder, the module inside it
    (Contents/x86_64-win/<name>.vst3), the only form this JUCE version recognises there; other paths as they
    are. Any thread. */
juce::String pluginModulePath(const juce::File& chosen);
