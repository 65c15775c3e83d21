/*
 * Hands on the chosen path unchanged, since JUCE reads bundles here.
 */
#include "platform/PluginModuleFile.h"

juce::String pluginModulePath(const juce::File& chosen)
{
    return chosen.getFullPathName();
}
