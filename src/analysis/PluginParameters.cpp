/*
 * Builds the list of parameters a saved state must keep. For a VST3 plug-in with an edit
 * controller, flags, step counts, units, values and texts come from the controller's
 * ParameterInfo, matched to host parameters by id. Without a controller, the host's automatable
 * non-meter parameters stand in. same() compares two normalised values first by step or tolerance,
 * then by the text the user would see.
 */
#include "analysis/PluginParameters.h"

#include "analysis/ExactlyEqual.h"
#include "analysis/Vst3EditController.h"

#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <cmath>
#include <map>

using Steinberg::Vst::ParameterInfo;

namespace
{
// Continuous parameters whose values differ by no more than this count as the same.
constexpr double valueTolerance = 1.0e-5;

bool isKept(const ParameterInfo& info)
{
    const auto flags = info.flags;
    return (flags & ParameterInfo::kCanAutomate) != 0 &&
           (flags &
            (ParameterInfo::kIsHidden | ParameterInfo::kIsReadOnly | ParameterInfo::kIsProgramChange)) == 0;
}

juce::String fromUtf16(const Steinberg::Vst::TChar* text)
{
    return juce::String(
        juce::CharPointer_UTF16(reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(text)));
}

bool hasDigit(const juce::String& text)
{
    return text.containsAnyOf("0123456789");
}

// Infos the controller fails to give are skipped. An id that appears twice keeps its last info.
std::map<Steinberg::Vst::ParamID, ParameterInfo> infoById(Steinberg::Vst::IEditController& controller)
{
    std::map<Steinberg::Vst::ParamID, ParameterInfo> infos;

    for (Steinberg::int32 i = 0; i < controller.getParameterCount(); ++i)
    {
        ParameterInfo info{};

        if (controller.getParameterInfo(i, info) == Steinberg::kResultOk)
            infos[info.id] = info;
    }

    return infos;
}
} // namespace

bool isMeterCategory(juce::AudioProcessorParameter::Category category)
{
    // The category's upper 16 bits pick the group: 0x20001 >> 16 is 2, a meter.
    return ((unsigned)category >> 16) == 2;
}

PluginParameters::PluginParameters(juce::AudioPluginInstance& instance)
    : controller(juce::korvaneEditControllerOf(instance))
{
    if (controller == nullptr)
    {
        for (auto* parameter : instance.getParameters())
            if (parameter->isAutomatable() && !isMeterCategory(parameter->getCategory()))
                keptParameters.push_back({parameter, (juce::uint32)parameter->getParameterIndex(),
                                          parameter->isDiscrete() ? parameter->getNumSteps() - 1 : 0,
                                          parameter->isBoolean(), parameter->getLabel()});
        return;
    }

    const auto infos = infoById(*controller);

    for (auto* parameter : instance.getParameters())
    {
        // The plug-in's ParamID is read from the host parameter's id string. Parameters that are
        // not hosted, are not in the controller's infos or fail isKept are left out.
        const auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*>(parameter);
        const auto found =
            hosted != nullptr
                ? infos.find((Steinberg::Vst::ParamID)hosted->getParameterID().getLargeIntValue())
                : infos.end();

        if (found != infos.end() && isKept(found->second))
            keptParameters.push_back({parameter, found->first, (int)found->second.stepCount,
                                      (found->second.flags & ParameterInfo::kIsList) != 0,
                                      fromUtf16(found->second.units)});
    }
}

const PluginParameter* PluginParameters::find(const juce::AudioProcessorParameter* parameter) const
{
    for (const auto& kept : keptParameters)
        if (kept.parameter == parameter)
            return &kept;

    return nullptr;
}

double PluginParameters::valueOf(const PluginParameter& parameter) const
{
    if (controller == nullptr)
        return parameter.parameter->getValue();

    return controller->getParamNormalized(parameter.id);
}

juce::String PluginParameters::textOf(const PluginParameter& parameter, double value) const
{
    juce::String text;
    Steinberg::Vst::String128 shown{};

    if (controller != nullptr &&
        controller->getParamStringByValue(parameter.id, value, shown) == Steinberg::kResultOk)
        text = fromUtf16(shown);
    else
        text = parameter.parameter->getText((float)value, 64);

    // If both sources give only blanks, the number itself, with four decimals, is shown.
    text = text.trim();

    if (text.isEmpty())
        text = juce::String(value, 4);

    const auto units = parameter.units.trim(); // some plug-ins declare a unit of blanks
    return units.isEmpty() ? text : text + " " + units;
}

bool PluginParameters::same(const PluginParameter& parameter, double a, double b) const
{
    // Stepped values compare by step: with stepCount 2, 0.3 and 0.6 both round to 1. A stepped
    // pair that differs still goes on to the text test.
    if (parameter.stepCount > 0 &&
        exactlyEqual(std::round(a * parameter.stepCount), std::round(b * parameter.stepCount)))
        return true;

    if (parameter.stepCount == 0 && std::abs(a - b) <= valueTolerance)
        return true;

    const auto textA = textOf(parameter, a);
    const auto textB = textOf(parameter, b);
    // Texts decide only for lists, or when neither text has a digit. Numeric texts shown with
    // fewer decimals than the values differ by would otherwise look equal.
    return (parameter.list || (!hasDigit(textA) && !hasDigit(textB))) && textA == textB;
}
