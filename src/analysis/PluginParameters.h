#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace Steinberg::Vst
{
class IEditController;
}

/** One parameter as the plug-in itself declares it. */
struct PluginParameter
{
    juce::AudioProcessorParameter* parameter = nullptr; // the host's handle, through which values are set
    juce::uint32 id = 0;                                // the plug-in's own id (a VST3 ParamID)
    int stepCount = 0;                                  // 0: continuous; n: n + 1 values
    bool list = false;                                  // its values are named entries
    juce::String units;
};

/** Whether a host parameter's category is one of the meters (JUCE numbers them 0x2000n). */
bool isMeterCategory(juce::AudioProcessorParameter::Category category);

/** The parameters of an instance as the plug-in itself holds them. A VST3 plug-in's flags, values and texts
    are read from its edit controller, not from the host's copies: a value the host cached may be one the
    plug-in never took, and the host reads the controller again only after some of the calls that change
    it. For any other instance the host's parameters stand in. Message thread. */
class PluginParameters
{
public:
    explicit PluginParameters(juce::AudioPluginInstance& instance);

    /** The parameters a saved state must keep: automatable and neither hidden, read-only nor a program
        change (which loads a program rather than holding a value). A parameter a MIDI controller is mapped
        to counts like any other; a pure proxy for a controller is hidden or not automatable and so left
        out. Without a controller: the host's automatable parameters other than meters. */
    const std::vector<PluginParameter>& kept() const { return keptParameters; }

    /** The entry of kept() for a host parameter, or nullptr. */
    const PluginParameter* find(const juce::AudioProcessorParameter* parameter) const;

    /** The plug-in's own normalised value. */
    double valueOf(const PluginParameter& parameter) const;

    /** The value as the user sees it: the plug-in's text for it, with the unit ("0.42 dB", "Fast"). */
    juce::String textOf(const PluginParameter& parameter, double value) const;

    /** Whether the user sees two values as the same: a stepped parameter by its step (round(value x steps)),
        a list or a parameter shown in words by its text, any other within 1e-5. */
    bool same(const PluginParameter& parameter, double a, double b) const;

private:
    Steinberg::Vst::IEditController* controller = nullptr;
    std::vector<PluginParameter> keptParameters;
};
