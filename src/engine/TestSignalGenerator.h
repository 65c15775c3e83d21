#pragma once
#include "engine/GeneratorChannelState.h"
#include "engine/SourceParams.h"

#include <array>
#include <juce_audio_basics/juce_audio_basics.h>

/** The test-signal generator: sine, square, sawtooth, triangle, white and pink noise, a 5 s exponential sweep
    from 20 Hz to 20 kHz, one impulse per second, or silence. Every channel keeps its own state, which runs on
    while the source is silent, so a restarted signal continues where its clock has got to. Owned by the
   engine and used under its lock: render on the rendering thread, reset on the message thread. Never
   allocates. */
class TestSignalGenerator
{
public:
    static constexpr int maxChannels = 64;

    /** All states back to zero, every random generator re-seeded. */
    void reset() noexcept;

    /** Writes numSamples of the signal into channels 0 .. min(numChannels, buffer channels, 64) - 1 of
       buffer, scaled by the level gain; an inactive channel (not playing, or Silence) gets zeros. */
    void render(juce::AudioBuffer<float>& buffer, int numChannels, int numSamples, double sampleRate,
                const SourceParams& params) noexcept;

private:
    void renderChannel(GeneratorChannelState& state, float* out, int numSamples, double sampleRate,
                       const SourceParams& params, float gain) noexcept;
    static void advanceSilently(GeneratorChannelState& state, int numSamples, double sampleRate,
                                const SourceParams& params) noexcept;

    std::array<GeneratorChannelState, maxChannels> states;
};
