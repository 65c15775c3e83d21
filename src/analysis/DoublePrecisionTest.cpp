/*
 * Checks that an instance's 64-bit processing path gives valid output. It switches the instance to
 * double precision and prepares it at the reference set-up. It then feeds a fixed-seed noise
 * stream through eight blocks, scanning each one. Finally it releases the instance and restores
 * single precision.
 */
#include "analysis/DoublePrecisionTest.h"

#include "analysis/EnabledChannels.h"
#include "analysis/NoiseFill.h"
#include "analysis/OutputScan.h"
#include "instance/SetUps.h"

#include <algorithm>

namespace
{
constexpr int doublePrecisionBlocks = 8;
constexpr int doublePrecisionSeed = 99;
constexpr float doublePrecisionAmplitude = 0.1f;
} // namespace

bool runDoublePrecisionTest(juce::AudioPluginInstance& instance)
{
    // The precision is changed only while the instance is released, between releaseResources and
    // prepareToPlay.
    instance.releaseResources();
    instance.setProcessingPrecision(juce::AudioProcessor::doublePrecision);
    instance.setRateAndBufferSizeDetails(referenceSetUp.sampleRate, referenceSetUp.blockSize);
    instance.prepareToPlay(referenceSetUp.sampleRate, referenceSetUp.blockSize);

    const auto channels =
        std::max({1, countEnabledChannels(instance, true), countEnabledChannels(instance, false)});
    juce::AudioBuffer<double> buffer(channels, referenceSetUp.blockSize);
    // The MIDI buffer stays empty, so an instrument gets only the noise input.
    juce::MidiBuffer midi;
    juce::Random random(doublePrecisionSeed);
    OutputScan scan;

    for (int b = 0; b < doublePrecisionBlocks; ++b)
    {
        fillWithNoise(buffer, random, doublePrecisionAmplitude);
        instance.processBlock(buffer, midi);
        scan.scan(buffer, b);
    }

    // The instance is released before switching back, so the switch again happens while it is not
    // prepared.
    instance.releaseResources();
    instance.setProcessingPrecision(juce::AudioProcessor::singlePrecision);
    return scan.valid();
}
