/*
 * Turns what a ResponseRun recorded into the sections of a result. The sweep, harmonic and
 * spectrum readers first check outputFailure() and stop with its message. After that, the sweep is
 * deconvolved into impulse responses, tone segments become harmonic readings, the level envelope
 * gives step timings, and a windowed FFT gives a spectrum. Sweep and spectrum are reported on the
 * shared plotFrequencies() grid, one entry per recorded output channel.
 */
#include "response/ResponseSections.h"

#include "response/RealFft.h"
#include "response/ResponseRun.h"
#include "response/SweepDeconvolver.h"

#include <algorithm>
#include <cmath>

namespace
{
// A channel whose loudest sample reaches this counts as answering.
constexpr double silentAmplitude = 1.0e-7; // -140 dBFS
constexpr double noAnswerPeak = 1.0e-6;    // an impulse response this small is no answer
constexpr int pointsPerOctave = 48;

double loudest(const std::vector<double>& samples)
{
    double peak = 0.0;

    for (const double sample : samples)
        peak = std::max(peak, std::abs(sample));

    return peak;
}

// Rounds the rate to whole samples per second, for example 44100.0 to 44100.
long long rateOf(const ResponseRun& run)
{
    return std::llround(run.rate());
}
} // namespace

namespace ResponseSections
{
juce::String outputFailure(const ResponseRun& run)
{
    if (run.mainOutputs() == 0)
        return "could not measure: the plug-in has no audio output";

    if (!run.scan().valid())
        return "could not measure: the output held invalid samples" + run.scan().firstInvalid();

    // One answering channel is enough; the output counts as silent only when every channel stays
    // below the threshold.
    for (const auto& channel : run.recording())
        if (loudest(channel) >= silentAmplitude)
            return {};

    return "could not measure: the output stayed silent";
}

void readSweep(const ResponseRun& run, const std::vector<double>& sweep, int reportedLatency, int tailSamples,
               LinearResponse& into)
{
    into.frequencies = plotFrequencies(run.rate());
    into.failure = outputFailure(run);

    if (into.failure.isNotEmpty())
        return;

    const auto& recording = run.recording();
    // Each channel is cut to sweep plus tail; a shorter recording is used as it stands.
    const long length = (long)sweep.size() + tailSamples;
    SweepDeconvolver deconvolver(sweep, length);

    for (const auto& channel : recording)
    {
        LinearResponse::Channel result;
        std::vector<double> answer(channel.begin(),
                                   channel.begin() + std::min<long>(length, (long)channel.size()));
        const auto impulse = deconvolver.impulseResponse(answer);
        result.analysis = analyseImpulse(impulse, run.rate(), reportedLatency, tailSamples, into.frequencies);

        // A failed channel is still appended, so channels stays indexed by output channel.
        if (result.analysis.peak < noAnswerPeak)
            result.failure = "no answer from input 1 on this output";

        into.channels.push_back(std::move(result));
    }
}

void readHarmonics(const ResponseRun& run, long long segment, long long settle, int window,
                   HarmonicResponse& into)
{
    into.failure = outputFailure(run);

    if (into.failure.isNotEmpty())
        return;

    for (const auto& channel : run.recording())
    {
        std::vector<HarmonicReading> readings;

        for (size_t level = 0; level < into.levelsDb.size(); ++level)
        {
            // Level i starts at i * segment, and the first settle samples are skipped. With
            // segment 48000 and settle 4800, level 2 is read from 100800. The recording must hold
            // every window in full.
            const auto from = channel.begin() + (long)level * segment + settle;
            readings.push_back(
                analyseHarmonics(std::vector<double>(from, from + window), toneHz, rateOf(run)));
        }

        into.channels.push_back(std::move(readings));
    }
}

void readSteps(const ResponseRun& run, long long up, long long down, DynamicsResponse& into)
{
    // One period of the tone in samples: 48000 / 1000 gives 48. The envelope is taken over one
    // period, and half a period is passed to the step timing.
    const auto period = (int)std::max(1LL, rateOf(run) / toneHz);
    // The envelope is sampled every pointSamples: 0.001 s at 48 kHz keeps every 48th value.
    const auto pointSamples = std::max(1LL, std::llround(into.stepPointSeconds * run.rate()));
    into.stepUpSeconds = (double)up / run.rate();
    into.stepDownSeconds = (double)down / run.rate();

    for (size_t k = 0; k < run.recording().size() && k < into.channels.size(); ++k)
    {
        const auto& samples = run.recording()[k];
        const auto levels = LevelTracking::envelope(samples, period);
        auto& channel = into.channels[k];

        for (size_t i = 0; i < levels.size(); i += (size_t)pointSamples)
            channel.stepDb.push_back(levels[i]);

        // Attack is read between the rise and the fall, release from the fall to the end.
        channel.attack = LevelTracking::stepTiming(levels, (long)up, (long)down, run.rate(), period / 2);
        channel.release =
            LevelTracking::stepTiming(levels, (long)down, (long)levels.size(), run.rate(), period / 2);

        // A delay, a reverb's tail or a filter's ringing moves the level after a step too, but ends at the
        // same gain on both levels; attack and release are the way of a gain that depends on the level.
        const double gainChangeDb =
            std::abs((channel.attack.toDb - into.stepHighDb) - (channel.release.toDb - into.stepLowDb));

        if (gainChangeDb < LevelTracking::minimumChangeDb)
            channel.attack.changes = channel.release.changes = false;
    }
}

void readSpectrum(const ResponseRun& run, int length, NoteSpectrum& into)
{
    into.frequencies = plotFrequencies(run.rate());
    into.failure = outputFailure(run);

    if (into.failure.isNotEmpty())
        return;

    RealFft fft(RealFft::orderFor(length));
    into.windowSeconds = length / run.rate();
    std::vector<double> window((size_t)length);
    double windowSum = 0.0;

    for (int n = 0; n < length; ++n)
    {
        // The window is a Hann window. A sine of peak A shows about A * windowSum / 2 in its bin,
        // so 2 * peak / windowSum reads back A as dBFS of a sine's peak.
        window[(size_t)n] = 0.5 - 0.5 * std::cos(juce::MathConstants<double>::twoPi * n / length);
        windowSum += window[(size_t)n];
    }

    const double binHz = run.rate() / length;

    for (const auto& channel : run.recording())
    {
        std::vector<double> windowed((size_t)length, 0.0);

        // A channel shorter than the window leaves zeros at the end.
        for (int n = 0; n < length && n < (int)channel.size(); ++n)
            windowed[(size_t)n] = channel[(size_t)n] * window[(size_t)n];

        const auto spectrum = fft.forward(windowed);
        std::vector<double> levels;

        // Each point shows the loudest bin between it and the next, so no narrow peak falls between points.
        for (size_t i = 0; i < into.frequencies.size(); ++i)
        {
            // The last point reaches up to Nyquist.
            const double upper = i + 1 < into.frequencies.size() ? into.frequencies[i + 1] : run.rate() / 2.0;
            auto first = (size_t)std::lround(into.frequencies[i] / binHz);
            // Keeps at least one bin per point; neighbouring points share their boundary bin.
            const auto last = std::max(first, (size_t)std::lround(upper / binHz));
            double peak = 0.0;

            for (; first <= last && first < spectrum.size(); ++first)
                peak = std::max(peak, std::abs(spectrum[first]));

            // An empty or too-quiet range is floored at silentDb.
            levels.push_back(
                peak > 0.0 ? std::max(LevelTracking::silentDb, 20.0 * std::log10(2.0 * peak / windowSum))
                           : LevelTracking::silentDb);
        }

        into.channelsDb.push_back(std::move(levels));
    }
}

std::vector<double> plotFrequencies(double rate)
{
    // Runs from 10 Hz up to half the rate, 48 points per octave.
    return logFrequencies(10.0, rate / 2.0, pointsPerOctave);
}
} // namespace ResponseSections
