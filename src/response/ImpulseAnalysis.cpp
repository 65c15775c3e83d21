/*
 * Reads a circular impulse response: it finds the peak in the first half, the onset in a stretch
 * before it, and settles the latency. It then cuts out a faded segment and transforms both it and
 * the segment weighted by its index. Per bin it forms magnitude, phase with the latency removed
 * and unwrapped, and group delay, and interpolates these linearly at the requested frequencies.
 * logFrequencies builds a grid anchored at 1 kHz.
 */
#include "response/ImpulseAnalysis.h"

#include "response/RealFft.h"
#include "response/TestSignals.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <complex>

namespace
{
constexpr int samplesBeforePeak = 4096;
// An amplitude of 0.01 of the peak is 40 dB below it.
constexpr double onsetShare = 0.01; // -40 dB
// The squared floor, 1e-30, keeps the logarithm and the group-delay division finite for an empty
// bin, which then reads -300 dB.
constexpr double smallestMagnitude = 1.0e-15;
constexpr double anchorHz = 1000.0;

double at(const std::vector<double>& circular, long index)
{
    const long size = (long)circular.size();
    // Wraps negative and too-large indices: for size 8, index -3 gives ((-3 % 8) + 8) % 8 = 5.
    return circular[(size_t)(((index % size) + size) % size)];
}

// The onset searched from `from` to the peak.
long onsetOf(const std::vector<double>& impulse, long from, long peakIndex, double peak)
{
    for (long i = from; i < peakIndex; ++i)
        if (std::abs(at(impulse, i)) >= onsetShare * peak)
            return i;

    // When no sample before the peak reaches 1% of it, the onset is the peak itself.
    return peakIndex;
}

double interpolate(const std::vector<double>& values, double position)
{
    // Positions past the last bin read the last bin's value.
    const auto last = (double)values.size() - 1.0;
    position = std::clamp(position, 0.0, last);
    const auto below = (size_t)position;
    const auto above = std::min(below + 1, values.size() - 1);
    const double fraction = position - (double)below;
    return values[below] + fraction * (values[above] - values[below]);
}
} // namespace

ImpulseAnalysis analyseImpulse(const std::vector<double>& impulse, double sampleRate, int reportedLatency,
                               int tailSamples, const std::vector<double>& frequencies)
{
    ImpulseAnalysis analysis;
    const long size = (long)impulse.size();
    long peakIndex = 0;

    // The causal half holds the linear response; the distortion products sit in the other half.
    for (long i = 0; i < size / 2; ++i)
        if (std::abs(impulse[(size_t)i]) > analysis.peak)
        {
            analysis.peak = std::abs(impulse[(size_t)i]);
            peakIndex = i;
        }

    // For a size of 65536 this is 4096; for 16384 it is 2048.
    const long before = std::min<long>(samplesBeforePeak, size / 8);
    const long onset = onsetOf(impulse, std::max(0L, peakIndex - before), peakIndex, analysis.peak);
    // With the onset at 10 and the peak at 40, a reported 32 is kept and a reported 50 gives 10.
    analysis.latencyAsReported = reportedLatency >= onset && reportedLatency <= peakIndex;
    analysis.latencySamples = analysis.latencyAsReported ? reportedLatency : (int)onset;

    // Start may be negative; at() then reads the wrapped pre-ringing from the end of the buffer.
    const long start = peakIndex - before;
    const long length = std::min<long>(before + peakIndex + tailSamples, size - before);
    // The fade-in covers half the stretch before the peak; the fade-out covers the last eighth, at
    // least one sample.
    const long fadeIn = before / 2, fadeOut = std::max(1L, length / 8);
    RealFft fft(RealFft::orderFor(length));
    std::vector<double> windowed((size_t)length), ramped((size_t)length);

    for (long n = 0; n < length; ++n)
    {
        double weight = n < fadeIn ? TestSignals::raisedCosineFade(n, fadeIn) : 1.0;

        if (n >= length - fadeOut)
            weight *= TestSignals::raisedCosineFade(length - 1 - n, fadeOut);

        windowed[(size_t)n] = weight * at(impulse, start + n);
        // The spectrum of n·w[n] gives the group delay as Re(R·conj(X))/|X|², counted from the
        // segment's start.
        ramped[(size_t)n] = (double)n * windowed[(size_t)n];
    }

    const auto spectrum = fft.forward(windowed);
    const auto rampSpectrum = fft.forward(ramped);
    const size_t bins = spectrum.size();
    std::vector<double> magnitude(bins), phase(bins), delay(bins);
    // In segment indices the latency sits at latency minus start, and the phase is rotated by that
    // many samples.
    const double shift = (double)(analysis.latencySamples - start);

    for (size_t k = 0; k < bins; ++k)
    {
        const double omega = juce::MathConstants<double>::twoPi * (double)k / fft.size();
        const double size2 = std::max(std::norm(spectrum[k]), smallestMagnitude * smallestMagnitude);
        magnitude[k] = 10.0 * std::log10(size2);
        phase[k] = std::arg(spectrum[k] * std::polar(1.0, omega * shift));
        // Adding start turns the delay back into samples from index 0, latency included.
        delay[k] = (rampSpectrum[k] * std::conj(spectrum[k])).real() / size2 + (double)start;

        // Adds the multiple of 2π that brings each bin within π of the one below it.
        if (k > 0)
            phase[k] += juce::MathConstants<double>::twoPi *
                        std::round((phase[k - 1] - phase[k]) / juce::MathConstants<double>::twoPi);
    }

    for (const double hz : frequencies)
    {
        // Fractional bin: 1000 Hz at 48000 Hz with a 65536-point transform is bin 1365.33.
        const double position = hz * fft.size() / sampleRate;
        analysis.curve.magnitudeDb.push_back(interpolate(magnitude, position));
        analysis.curve.phaseDegrees.push_back(interpolate(phase, position) * 180.0 /
                                              juce::MathConstants<double>::pi);
        analysis.curve.groupDelaySamples.push_back(interpolate(delay, position));
    }

    return analysis;
}

std::vector<double> logFrequencies(double lowHz, double highHz, int perOctave)
{
    std::vector<double> frequencies;
    // The small tolerances keep endpoints that fall exactly on a point despite rounding. For 20 Hz
    // at 3 per octave, log2(0.02)·3 = -16.93, so the first point is 1000·2^(-16/3), about 24.8 Hz.
    const auto first = (int)std::ceil(std::log2(lowHz / anchorHz) * perOctave - 1.0e-9);
    const auto last = (int)std::floor(std::log2(highHz / anchorHz) * perOctave + 1.0e-9);

    for (int i = first; i <= last; ++i)
        frequencies.push_back(anchorHz * std::pow(2.0, (double)i / perOctave));

    return frequencies;
}
