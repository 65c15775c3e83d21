/*
 * Builds the measurement's input signals from plain numbers: sweepFor derives a Sweep from the
 * sample rate, makeSweep renders it with raisedCosineFade at both ends, and the tone helpers give
 * exactly periodic sines and lengths that hold whole cycles.
 */
#include "response/TestSignals.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace
{
constexpr double measurementSweepSeconds = 1.2;
constexpr double sweepLevel = 0.25; // -12 dBFS: loud enough for a clean answer, below where most clip
} // namespace

namespace TestSignals
{
Sweep sweepFor(double rate)
{
    Sweep sweep;
    sweep.sampleRate = rate;
    // At 48 kHz this gives endHz 22800, length 57600 and fades of 480 and 240 samples, the
    // struct's defaults.
    sweep.endHz = 0.95 * rate / 2.0;
    sweep.length = (int)std::lround(measurementSweepSeconds * rate);
    sweep.amplitude = sweepLevel;
    sweep.fadeInSamples = (int)std::lround(0.01 * rate);
    sweep.fadeOutSamples = (int)std::lround(0.005 * rate);
    return sweep;
}

std::vector<double> makeSweep(const Sweep& sweep)
{
    std::vector<double> samples((size_t)sweep.length);
    const double seconds = sweep.length / sweep.sampleRate;
    const double rise = seconds / std::log(sweep.endHz / sweep.startHz); // seconds per e-fold of frequency

    for (int n = 0; n < sweep.length; ++n)
    {
        const double t = n / sweep.sampleRate;
        // This phase has the instantaneous frequency startHz·e^(t/rise), which reaches endHz
        // exactly at t = seconds.
        double value = sweep.amplitude * std::sin(juce::MathConstants<double>::twoPi * sweep.startHz * rise *
                                                  (std::exp(t / rise) - 1.0));

        if (n < sweep.fadeInSamples)
            value *= raisedCosineFade(n, sweep.fadeInSamples);

        // The fade-out counts from the end, so the last sample gets the fade's first, smallest
        // value.
        if (n >= sweep.length - sweep.fadeOutSamples)
            value *= raisedCosineFade(sweep.length - 1 - n, sweep.fadeOutSamples);

        samples[(size_t)n] = value;
    }

    return samples;
}

double raisedCosineFade(long position, long length)
{
    return 0.5 - 0.5 * std::cos(juce::MathConstants<double>::pi * (position + 0.5) / length);
}

double amplitudeOf(double levelDb)
{
    return std::pow(10.0, levelDb / 20.0);
}

double toneSample(long long index, long long hz, long long rate)
{
    return std::sin(juce::MathConstants<double>::twoPi * (double)((index * hz) % rate) / (double)rate);
}

int wholePeriodsLength(int wanted, long long hz, long long rate)
{
    // The sine repeats every rate / gcd(rate, hz) samples: 48 at 48 kHz for 1 kHz, 441 at 44.1
    // kHz; the length is rounded down to a multiple of that, never below one repeat.
    const long long repeat = rate / std::gcd(rate, hz);
    return (int)std::max(repeat, (wanted / repeat) * repeat);
}
} // namespace TestSignals
