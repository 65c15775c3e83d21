#pragma once

namespace Steinberg::Vst
{
class IEditController;
}

namespace juce
{
class AudioPluginInstance;

/** The edit controller of a VST3 instance that JUCE hosts, or nullptr for any other instance. Defined by the
    program's patch to JUCE's VST3 hosting (cmake/juce-patches/vst3-edit-controller.patch). Message thread. */
Steinberg::Vst::IEditController* korvaneEditControllerOf(AudioPluginInstance& instance);
} // namespace juce
