/*
 * Renders the test signals from per-channel state: a 64-bit phase where 2^64 steps make one cycle,
 * so unsigned overflow wraps it, plus a sweep position, an impulse counter, pink-filter memory and
 * a seeded random generator. render fills each chosen channel through renderChannel, or clears it
 * and moves its clocks on with advanceSilently, so a restarted signal continues smoothly.
 */
#include "engine/TestSignalGenerator.h"

#include "engine/DecibelGain.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;
constexpr double generatorSweepSeconds = 5.0;

constexpr double cycleSteps = 18446744073709551616.0; // 2^64: one cycle of the phase

// The phase step of frequencyHz / sampleRate cycles a sample, any whole cycles dropped. It is rounded up by
// more than the rounding error of the division (about 2^-52 of a cycle), so that n steps never fall short of
// the exact n x frequency / rate; the excess is below 2^-51 cycles a sample.
inline juce::uint64 phaseStep(double frequencyHz, double sampleRate) noexcept
{
    // An infinite or NaN ratio gives a step of 0.
    auto cycles = frequencyHz / sampleRate;
    if (!std::isfinite(cycles))
        return 0;
    cycles -= std::floor(cycles);
    // At 0 Hz, or at an exact multiple of the rate, no fraction is left and the phase stays still;
    // a negative frequency folds into [0, 1) through floor.
    if (cycles <= 0.0)
        return 0;
    constexpr double largestStep = 18446744073709549568.0; // the largest double below 2^64
    // Example: 1000 Hz at 48000 Hz is 1/48 cycle, about 3.84e17 steps, plus 8192, twice the
    // 2^12-step rounding error; the cap keeps the value convertible to uint64.
    return (juce::uint64)std::min(std::floor(cycles * cycleSteps) + 8192.0, largestStep);
}

inline double cyclePosition(juce::uint64 phase) noexcept
{
    return (double)phase / cycleSteps;
}

// Paul Kellett's refined pink filter, fed with white noise in [-1, 1).
inline float pinkSample(float (&b)[7], float white) noexcept
{
    b[0] = 0.99886f * b[0] + white * 0.0555179f;
    b[1] = 0.99332f * b[1] + white * 0.0750759f;
    b[2] = 0.96900f * b[2] + white * 0.1538520f;
    b[3] = 0.86650f * b[3] + white * 0.3104856f;
    b[4] = 0.55000f * b[4] + white * 0.5329522f;
    b[5] = -0.7616f * b[5] - white * 0.0168980f;
    const auto pink = b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + white * 0.5362f;
    // b[6] keeps this sample's white term for the next sample's sum, which delays it by one
    // sample.
    b[6] = white * 0.115926f;
    return pink * 0.11f;
}
} // namespace

void TestSignalGenerator::reset() noexcept
{
    for (auto& state : states)
    {
        state.phase = 0;
        state.sweepPosition = 0.0;
        state.impulseCounter = 0.0;
        std::fill(std::begin(state.pink), std::end(state.pink), 0.0f);
        // All channels share one seed, so their noise is identical and repeats after each reset.
        state.random.setSeed(GeneratorChannelState::seed);
    }
}

void TestSignalGenerator::render(juce::AudioBuffer<float>& buffer, int numChannels, int numSamples,
                                 double sampleRate, const SourceParams& params) noexcept
{
    if (numSamples <= 0 || !(sampleRate > 0.0))
        return;

    const auto channels = std::min({numChannels, buffer.getNumChannels(), maxChannels});
    const auto active = params.playing && params.signal != SourceParams::silence;
    const auto gain = decibelsToGain(params.levelDb);

    for (int i = 0; i < channels; ++i)
    {
        auto& state = states[(size_t)i];
        auto* out = buffer.getWritePointer(i);
        if (active)
        {
            renderChannel(state, out, numSamples, sampleRate, params, gain);
        }
        else
        {
            juce::FloatVectorOperations::clear(out, numSamples);
            advanceSilently(state, numSamples, sampleRate, params);
        }
    }
}

void TestSignalGenerator::renderChannel(GeneratorChannelState& state, float* out, int numSamples,
                                        double sampleRate, const SourceParams& params, float gain) noexcept
{
    const auto step = phaseStep(params.frequencyHz, sampleRate);
    auto periodic = [&](auto&& shape)
    {
        for (int n = 0; n < numSamples; ++n)
        {
            out[n] = gain * (float)shape(cyclePosition(state.phase));
            state.phase += step; // wraps at a whole cycle by itself
        }
    };

    switch (params.signal)
    {
    case SourceParams::sine:
        periodic([](double phase) { return std::sin(twoPi * phase); });
        break;
    case SourceParams::square:
        // Square and sawtooth peak at 0.7; sine and triangle reach full scale.
        periodic([](double phase) { return phase < 0.5 ? 0.7 : -0.7; });
        break;
    case SourceParams::sawtooth:
        periodic([](double phase) { return (2.0 * phase - 1.0) * 0.7; });
        break;
    case SourceParams::triangle:
        periodic([](double phase) { return std::abs(phase - 0.5) * 4.0 - 1.0; });
        break;
    case SourceParams::whiteNoise:
        // Noise ignores the phase, yet periodic still advances it, which keeps the tone clock
        // running.
        periodic([&state](double) { return 2.0f * state.random.nextFloat() - 1.0f; });
        break;
    case SourceParams::pinkNoise:
        periodic([&state](double) { return pinkSample(state.pink, 2.0f * state.random.nextFloat() - 1.0f); });
        break;
    case SourceParams::sweep:
        for (int n = 0; n < numSamples; ++n)
        {
            // The frequency is 20 x 1000^position: 20 Hz at 0, about 632 Hz at 0.5 and 20 kHz at
            // 1; adding each sample's step to the running phase keeps the sine continuous.
            state.phase += phaseStep(20.0 * std::pow(1000.0, state.sweepPosition), sampleRate);
            out[n] = gain * (float)std::sin(twoPi * cyclePosition(state.phase));
            // At 48000 Hz a sweep lasts 240000 samples, then restarts at 20 Hz.
            state.sweepPosition += 1.0 / (generatorSweepSeconds * sampleRate);
            if (state.sweepPosition >= 1.0)
                state.sweepPosition = 0.0;
        }
        break;
    case SourceParams::impulse:
        for (int n = 0; n < numSamples; ++n)
        {
            // One sample at the level gain each time the counter is zero: at 48000 Hz, samples 0,
            // 48000, 96000 and so on.
            out[n] = state.impulseCounter < 1.0 ? gain : 0.0f;
            state.impulseCounter += 1.0;
            if (state.impulseCounter >= sampleRate)
                state.impulseCounter = 0.0;
        }
        break;
    default: // an unknown signal number plays nothing but keeps the clock
        juce::FloatVectorOperations::clear(out, numSamples);
        advanceSilently(state, numSamples, sampleRate, params);
        break;
    }
}

void TestSignalGenerator::advanceSilently(GeneratorChannelState& state, int numSamples, double sampleRate,
                                          const SourceParams& params) noexcept
{
    if (params.signal == SourceParams::sweep)
    {
        state.sweepPosition += numSamples / (generatorSweepSeconds * sampleRate);
        // floor keeps the position in [0, 1), however many sweeps a long silent stretch covers.
        state.sweepPosition -= std::floor(state.sweepPosition);
    }
    else if (params.signal == SourceParams::impulse)
    {
        // fmod keeps the counter in [0, rate).
        state.impulseCounter = std::fmod(state.impulseCounter + numSamples, sampleRate);
    }
    else
    {
        // Unsigned multiplication wraps modulo 2^64, which gives the same phase as adding the step
        // numSamples times; the random generators are not drawn from here.
        state.phase += phaseStep(params.frequencyHz, sampleRate) * (juce::uint64)numSamples;
    }
}
