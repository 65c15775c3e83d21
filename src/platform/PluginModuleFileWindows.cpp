/*
 * Maps a VST3 bundle folder to the module inside it, else keeps the chosen path.
 */
#include "platform/PluginModuleFile.h"

juce::String pluginModulePath(const juce::File& chosen)
{
    // For a folder Foo.vst3 this is Foo.vst3/Contents/x86_64-win/Foo.vst3.
    const auto module =
        chosen.getChildFile("Contents").getChildFile("x86_64-win").getChildFile(chosen.getFileName());
    return chosen.isDirectory() && module.existsAsFile() ? module.getFullPathName()
                                                         : chosen.getFullPathName();
}
