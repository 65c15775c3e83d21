#include "analysis/NoiseTest.h"

#include "analysis/EnabledChannels.h"
#include "analysis/ExactlyEqual.h"
#include "analysis/NoiseFill.h"
#include "analysis/OutputCheck.h"
#include "analysis/OutputScan.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int noiseSeed = 1234;
constexpr float noiseAmplitude = 0.1f;
constexpr float silenceThreshold = 1.0e-6f;
constexpr int minBlocks = 8;
constexpr int maxBlocks = 600;
constexpr int maxWholeRecordingBlocks = 1024; // at 16 samples, the recording behind a latency of 8192
constexpr double latencyMarginSamples = 512.0;

// Long enough for at least the margin's worth of delayed output to come out of a plug-in with latency, and
// for a whole recording after the latency when asked.
int blockCountFor(int latencySamples, int blockSize, NoiseTestLength length)
{
    // Clamped as a double so that an absurd latency cannot overflow the conversion.
    const auto forMargin = std::ceil((latencySamples + latencyMarginSamples) / blockSize) + 2.0;

    if (length == NoiseTestLength::analysis)
        return static_cast<int>(std::clamp(forMargin, (double)minBlocks, (double)maxBlocks));

    const auto forRecording = std::ceil(((double)latencySamples + noiseTestRecordedFrames) / blockSize);
    return static_cast<int>(
        std::clamp(std::max(forMargin, forRecording), (double)minBlocks, (double)maxWholeRecordingBlocks));
}

// The first bad sample with the buffer and the plug-in's channels, which tell a plug-in that writes beyond
// its outputs apart.
juce::String describeFirstBadSample(const juce::AudioPluginInstance& instance, const OutputScan::Place& place,
                                    int bufferChannels)
{
    return firstAtText(place.block, place.channel, place.sample,
                       describeOutputSample(place.value) + "; buffer " + juce::String(bufferChannels) +
                           " ch, plug-in IN " + juce::String(countEnabledChannels(instance, true)) +
                           " / OUT " + juce::String(countEnabledChannels(instance, false)));
}

bool bypassIsOn(juce::AudioPluginInstance& instance)
{
    const auto* bypass = instance.getBypassParameter();
    return bypass != nullptr && bypass->getValue() >= 0.5f;
}

// Keeps the first frames of the input of the channels the plug-in has both ways and the recorded frames of
// the output after the latency, and tells whether the plug-in gave back its input unchanged.
class PassThroughRecorder
{
public:
    PassThroughRecorder(int throughChannels, int outputChannels, int latencySamples, int framesToRecord)
        : through(throughChannels), outputs(outputChannels), latency(latencySamples), frames(framesToRecord),
          input((size_t)throughChannels * (size_t)framesToRecord),
          output((size_t)outputChannels * (size_t)framesToRecord)
    {
    }

    // `firstFrame` counts the frames since the prepare.
    void keepInput(const juce::AudioBuffer<float>& buffer, juce::int64 firstFrame)
    {
        copyWindow(buffer, firstFrame, 0, through, input);
    }

    void keepOutput(const juce::AudioBuffer<float>& buffer, juce::int64 firstFrame)
    {
        recordedFrames += copyWindow(buffer, firstFrame, latency, outputs, output);
    }

    bool complete() const { return frames > 0 && recordedFrames == (juce::int64)frames; }

    // Whether the output is the input to the last bit, and the largest difference; false and -1 without a
    // channel both ways or a whole recording.
    bool outputEqualsInput(double& largest) const
    {
        largest = -1.0;

        if (through == 0 || !complete())
            return false;

        bool equal = true;
        largest = 0.0;

        for (int k = 0; k < through; ++k)
            for (int i = 0; i < frames; ++i)
            {
                const auto out = output[(size_t)(k * frames + i)];
                const auto in = input[(size_t)(k * frames + i)];
                equal = equal && exactlyEqual(out, in);
                largest = std::max(largest, std::abs((double)out - (double)in));
            }

        return equal;
    }

    std::vector<float> takeOutput() { return complete() ? std::move(output) : std::vector<float>(); }
    int framesPerChannel() const { return complete() ? frames : 0; }

private:
    // Copies the frames of the block that fall into [start, start + frames); returns how many.
    int copyWindow(const juce::AudioBuffer<float>& buffer, juce::int64 firstFrame, juce::int64 start,
                   int channels, std::vector<float>& into) const
    {
        const auto from = std::max(firstFrame, start);
        const auto to = std::min(firstFrame + buffer.getNumSamples(), start + frames);

        if (to <= from)
            return 0;

        for (int k = 0; k < std::min(channels, buffer.getNumChannels()); ++k)
            std::copy(buffer.getReadPointer(k) + (from - firstFrame),
                      buffer.getReadPointer(k) + (to - firstFrame),
                      into.begin() + k * frames + (from - start));

        return (int)(to - from);
    }

    const int through, outputs;
    const juce::int64 latency;
    const int frames;
    std::vector<float> input, output;
    juce::int64 recordedFrames = 0;
};
} // namespace

ProbeResult runNoiseTest(juce::AudioPluginInstance& instance, double sampleRate, int blockSize,
                         NoiseTestLength length)
{
    ProbeResult result;
    result.value = sampleRate;

    const auto prepareStart = juce::Time::getMillisecondCounterHiRes();
    instance.releaseResources();
    instance.setRateAndBufferSizeDetails(sampleRate, blockSize);
    instance.prepareToPlay(sampleRate, blockSize);
    result.prepareMs = juce::Time::getMillisecondCounterHiRes() - prepareStart;

    result.latencySamples = instance.getLatencySamples();
    result.bypassed = bypassIsOn(instance);

    const auto inputs = countEnabledChannels(instance, true);
    const auto outputs = countEnabledChannels(instance, false);
    const auto channels = std::max({1, inputs, outputs});
    const auto blocks = blockCountFor(result.latencySamples, blockSize, length);
    const auto latency = std::max(0, result.latencySamples);
    const auto framesAfterLatency = (juce::int64)blocks * blockSize - latency;
    PassThroughRecorder recorder(
        std::min(inputs, outputs), outputs, latency,
        (int)std::clamp(framesAfterLatency, (juce::int64)0, (juce::int64)noiseTestRecordedFrames));
    juce::AudioBuffer<float> buffer(channels, blockSize);
    juce::MidiBuffer midi;
    juce::Random random(noiseSeed);

    double sumMicros = 0.0;
    double maxMicros = 0.0;
    OutputScan scan;

    for (int b = 0; b < blocks; ++b)
    {
        fillWithNoise(buffer, random, noiseAmplitude);
        recorder.keepInput(buffer, (juce::int64)b * blockSize);

        const auto processStart = juce::Time::getMillisecondCounterHiRes();
        instance.processBlock(buffer, midi);
        const auto micros = (juce::Time::getMillisecondCounterHiRes() - processStart) * 1000.0;
        sumMicros += micros;
        maxMicros = std::max(maxMicros, micros);
        recorder.keepOutput(buffer, (juce::int64)b * blockSize);
        scan.scan(buffer, b);
        midi.clear();
    }

    result.processAvgMicros = sumMicros / blocks;
    result.processMaxMicros = maxMicros;
    const auto valid = scan.valid();
    result.ok = valid;
    if (valid && !result.bypassed)
        result.passesInputThrough = recorder.outputEqualsInput(result.largestInputDifference);

    result.outputChannels = outputs;
    result.recordedFrames = recorder.framesPerChannel();
    result.output = recorder.takeOutput();

    if (valid)
        result.text = scan.peak() < silenceThreshold ? "ok (output is silent)" : "ok";
    else
        result.text = "NaN / Inf / huge value in the output" +
                      describeFirstBadSample(instance, scan.firstInvalidPlace(), channels);

    instance.releaseResources();
    return result;
}
