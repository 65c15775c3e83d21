/*
 * Wraps synchronous creation in a lambda that keeps the format manager by reference and a copy of
 * the description, and drops the format manager's error text.
 */
#include "session/FreshInstanceFactory.h"

#include "instance/SharedInstance.h"
#include "session/LoadConstants.h"

PluginProbe::FreshInstanceFactory makeFreshInstanceFactory(juce::AudioPluginFormatManager& formatManager,
                                                           const juce::PluginDescription& description)
{
    return [&formatManager, description](double, int)
    {
        juce::String ignoredError;
        return makeSharedInstance(
            formatManager.createPluginInstance(description, loadSampleRate, loadBlockSize, ignoredError));
    };
}
