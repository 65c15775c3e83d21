#include "session/MeasuringInstances.h"

#include "analysis/EnabledChannels.h"
#include "instance/SharedInstance.h"
#include "response/ResponseRun.h"

CheckInstances makeMeasuringInstances(juce::AudioPluginFormatManager& formatManager,
                                      const juce::PluginDescription& description, const KorvaneEngine& engine,
                                      std::function<juce::AudioPluginInstance*()> mainInstance)
{
    return {
        [&formatManager, description, &engine, mainInstance]() -> std::unique_ptr<juce::AudioPluginInstance>
        {
            juce::String ignoredError;
            auto instance = formatManager.createPluginInstance(description, engine.sampleRate(),
                                                               ResponseRun::blockSize, ignoredError);

            if (instance == nullptr)
                return nullptr;

            applyMainLayouts(*instance, engine.currentIn(), engine.currentOut());

            // A plug-in's state is asked for on the message thread while its audio goes on, as hosts do
            // when they save a project.
            if (auto* main = mainInstance())
            {
                juce::MemoryBlock state;
                main->getStateInformation(state);

                if (!state.isEmpty())
                    instance->setStateInformation(state.getData(), (int)state.getSize());
            }

            return instance;
        },
        [](std::unique_ptr<juce::AudioPluginInstance> instance) { makeSharedInstance(std::move(instance)); },
        // The measurement plays only in this process.
        nullptr};
}
