/*
 * Asks a VST3 plug-in's audio processor for its latency through JUCE's extensions visitor. For any
 * other instance, or when the query fails, latency stays empty and getLatencySamples answers
 * instead.
 */
#include "analysis/ReportedLatency.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <algorithm>
#include <optional>

namespace
{
struct VST3LatencyReader : public juce::ExtensionsVisitor
{
    void visitVST3Client(const VST3Client& client) override
    {
        auto* component = client.getIComponentPtr();

        if (component == nullptr)
            return;

        Steinberg::Vst::IAudioProcessor* processor = nullptr;

        if (component->queryInterface(Steinberg::Vst::IAudioProcessor::iid,
                                      reinterpret_cast<void**>(&processor)) != Steinberg::kResultOk ||
            processor == nullptr)
            return;

        latency = static_cast<int>(processor->getLatencySamples());
        // queryInterface added a reference to the processor, which this releases.
        processor->release();
    }

    std::optional<int> latency;
};
} // namespace

int latencyReportedBy(juce::AudioPluginInstance& instance)
{
    VST3LatencyReader reader;
    instance.getExtensions(reader);
    // Negative answers clamp to 0, so a processor reporting -5 gives 0.
    return std::max(0, reader.latency.value_or(instance.getLatencySamples()));
}
