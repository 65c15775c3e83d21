/*
 * Measures latency by feeding one impulse, and for some plug-ins a note-on, into a prepared
 * instance and recording a per-sample envelope of its main output. measureLatencyOf prepares the
 * instance, fills the envelope through followOutput and releases the instance. It then finds the
 * peak and the first point at a tenth of it. measureLatency only creates the instance first, and
 * each failure gives ok false with a reason in detail.
 */
#include "analysis/LatencyMeasurement.h"

#include "analysis/EnabledChannels.h"
#include "instance/SharedInstance.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
/** Follows the output of the main bus, block by block, into `envelope` (one value per sample: the loudest
    main output channel). Returns the loudest value seen; non-finite samples are not counted as sound. */
float followOutput(juce::AudioPluginInstance& instance, int blockSize, int mainIn, int mainOut,
                   std::vector<float>& envelope)
{
    using namespace LatencyMeasurement;

    // At least one channel, and enough for both directions, since processBlock uses one buffer for
    // input and output.
    const auto channels =
        std::max({1, countEnabledChannels(instance, true), countEnabledChannels(instance, false)});
    juce::AudioBuffer<float> buffer(channels, blockSize);
    juce::MidiBuffer midi;
    const auto limit = observationLimit(blockSize);
    // A plug-in with no main input gets the note-on even when acceptsMidi is false.
    const auto sendsNote = mainIn == 0 || instance.acceptsMidi();
    // Clamped so that reading the main output never indexes past the buffer.
    mainOut = std::min(mainOut, channels);
    float peak = 0.0f;

    for (int position = 0;; position += blockSize)
    {
        buffer.clear();
        midi.clear();

        if (position == 0)
        {
            for (int channel = 0; channel < std::min(mainIn, channels); ++channel)
                buffer.setSample(channel, 0, impulseLevel);

            if (sendsNote)
                midi.addEvent(juce::MidiMessage::noteOn(noteChannel, noteNumber, noteVelocity), 0);
        }

        instance.processBlock(buffer, midi);

        for (int i = 0; i < blockSize; ++i)
        {
            float loudest = 0.0f;

            for (int channel = 0; channel < mainOut; ++channel)
            {
                const auto value = std::abs(buffer.getSample(channel, i));

                if (std::isfinite(value))
                    loudest = std::max(loudest, value);
            }

            envelope.push_back(loudest);
            peak = std::max(peak, loudest);
        }

        // Stops early once anything above heardLevel has come out and more than 4096 samples are
        // recorded; with 64-sample blocks that is after 65 blocks (4160 samples).
        if (peak > heardLevel && envelope.size() > static_cast<size_t>(stopAfterSamples))
            break;

        // The limit can be overshot by less than one block: with 1000-sample blocks the loop stops
        // after the block at 32000, at 33000 samples.
        if (position + blockSize >= limit)
            break;
    }

    return peak;
}

int firstIndexAtOrAbove(const std::vector<float>& envelope, float level)
{
    const auto found =
        std::find_if(envelope.begin(), envelope.end(), [level](float value) { return value >= level; });
    // Gives envelope.size() when nothing reaches the level; the callers pass at most the peak,
    // which is in the envelope, so that never happens there.
    return static_cast<int>(found - envelope.begin());
}
} // namespace

int LatencyMeasurement::observationLimit(int blockSize)
{
    // For 512-sample blocks this is 32768; for 8192-sample blocks it is 65536.
    return std::max(minimumObservedSamples, 8 * blockSize);
}

int LatencyMeasurement::blockSizeFor(int engineBlockSize)
{
    return std::max(minimumBlockSize, engineBlockSize);
}

LatencyResult measureLatency(juce::AudioPluginFormatManager& formatManager,
                             const juce::PluginDescription& description, double sampleRate, int blockSize,
                             const juce::AudioChannelSet& inSet, const juce::AudioChannelSet& outSet)
{
    juce::String error;
    const auto instance =
        makeSharedInstance(formatManager.createPluginInstance(description, sampleRate, blockSize, error));

    if (instance == nullptr)
    {
        LatencyResult result;
        result.detail = "cannot create a second instance: " + error;
        return result;
    }

    return measureLatencyOf(*instance, sampleRate, blockSize, inSet, outSet);
}

LatencyResult measureLatencyOf(juce::AudioPluginInstance& instance, double sampleRate, int blockSize,
                               const juce::AudioChannelSet& inSet, const juce::AudioChannelSet& outSet)
{
    using namespace LatencyMeasurement;

    LatencyResult result;
    // Guards against a zero or negative block size before buffers and limits are derived from it.
    blockSize = std::max(1, blockSize);
    // The layouts are applied before preparing, so the prepare sees the final buses.
    applyMainLayouts(instance, inSet, outSet);
    instance.setRateAndBufferSizeDetails(sampleRate, blockSize);
    instance.prepareToPlay(sampleRate, blockSize);

    const auto mainIn = mainBusChannels(instance, true);
    const auto mainOut = mainBusChannels(instance, false);

    if (mainOut == 0)
    {
        instance.releaseResources();
        result.detail = "the plug-in has no output";
        return result;
    }

    std::vector<float> envelope;
    envelope.reserve(static_cast<size_t>(observationLimit(blockSize)));
    const auto peak = followOutput(instance, blockSize, mainIn, mainOut, envelope);
    instance.releaseResources();

    // A peak between silenceLevel and heardLevel is still measured, after the output has been
    // followed to the full limit.
    if (peak < silenceLevel)
    {
        result.detail = "no output was heard (an effect that needs input of another kind, or silent)";
        return result;
    }

    result.peakSamples = firstIndexAtOrAbove(envelope, peak);
    // With a peak of 0.8 at sample 130 and the envelope first reaching 0.08 at sample 128, the
    // measured latency is 128.
    result.measuredSamples = firstIndexAtOrAbove(envelope, measuredShareOfPeak * peak);
    result.ok = true;
    result.detail = juce::String("impulse 0.5 on every input channel") +
                    (mainIn == 0 ? " (instrument: MIDI note C4)" : "") + ", " +
                    juce::String(static_cast<int>(envelope.size())) + " samples observed";
    return result;
}
