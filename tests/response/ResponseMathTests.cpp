/*
 * Unit checks of the measurement math, on signals built exactly in the test: the real FFT and its
 * inverse, sweep deconvolution with impulse analysis, the logarithmic frequency grid, harmonic and
 * THD analysis over whole periods, and the level tracking that times steps and follows envelopes.
 * Each expectation follows from the formula that builds its input, so the tolerances reflect only
 * numerical error.
 */
#include "response/HarmonicAnalysis.h"
#include "response/ImpulseAnalysis.h"
#include "response/LevelTracking.h"
#include "response/RealFft.h"
#include "response/SweepDeconvolver.h"
#include "response/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double mathRate = 48000.0;

// The sweep's answer from a system that scales and delays, computed exactly.
std::vector<double> answerOf(const std::vector<double>& sweep, double gain, int delay, long length)
{
    std::vector<double> answer((size_t)length, 0.0);

    // Samples that the delay would push past length are dropped.
    for (size_t n = 0; n < sweep.size() && (long)n + delay < length; ++n)
        answer[n + (size_t)delay] = gain * sweep[n];

    return answer;
}
} // namespace

TEST(ResponseMath, RealFftPutsACosineInItsBinAndComesBack)
{
    // Order 10 means 1024 points, which give 1024/2 + 1 = 513 bins.
    RealFft fft(10);
    std::vector<double> cosine(1024);

    for (size_t n = 0; n < cosine.size(); ++n)
        cosine[n] = 0.5 * std::cos(juce::MathConstants<double>::twoPi * 37.0 * (double)n / 1024.0);

    const auto bins = fft.forward(cosine);
    ASSERT_EQ(bins.size(), 513u);
    // An unnormalised forward transform: a cosine of amplitude 0.5 gives 0.5 · 1024 / 2 = 256 in
    // bin 37 and nothing next to it.
    EXPECT_NEAR(std::abs(bins[37]), 256.0, 1.0e-3);
    EXPECT_NEAR(std::abs(bins[36]), 0.0, 1.0e-3);

    const auto back = fft.inverse(bins);
    ASSERT_EQ(back.size(), 1024u);

    for (size_t n = 0; n < back.size(); n += 97)
        EXPECT_NEAR(back[n], cosine[n], 1.0e-5);

    // orderFor gives the smallest order whose power of two holds n: 1024 fits 2^10 and 1025 needs
    // 2^11.
    EXPECT_EQ(RealFft::orderFor(1024), 10);
    EXPECT_EQ(RealFft::orderFor(1025), 11);
}

// A gain and a delay are recovered exactly from the sweep: the magnitude, the phase with the latency taken
// out (180° for an inverted signal) and the whole delay as group delay, across the sweep's band.
TEST(ResponseMath, SweepRecoversGainDelayAndPolarity)
{
    struct Case
    {
        double gain;
        int delay;
        int reportedLatency;
        double phaseDegrees;
    };

    const auto settings = TestSignals::sweepFor(mathRate);
    const auto sweep = TestSignals::makeSweep(settings);
    // 24000 samples, half a second at 48 kHz, of room after the sweep for the delayed answer and
    // its decay.
    const int tail = 24000;
    const long length = (long)sweep.size() + tail;
    SweepDeconvolver deconvolver(sweep, length);
    const std::vector<double> frequencies{20.0, 100.0, 1000.0, 10000.0, 20000.0};

    // A gain of -0.25 reads as 20·log10(0.25) ≈ -12.04 dB with a phase of ±180°, hence the abs on
    // the phase; with 500 samples of delay against 400 reported, the measured 500 wins and
    // latencyAsReported is false.
    for (const auto& c : {Case{0.5, 0, 0, 0.0}, Case{1.0, 1000, 0, 0.0}, Case{-0.25, 37, 37, 180.0},
                          Case{2.0, 500, 400, 0.0}})
    {
        SCOPED_TRACE("gain " + std::to_string(c.gain) + " delay " + std::to_string(c.delay));
        const auto impulse = deconvolver.impulseResponse(answerOf(sweep, c.gain, c.delay, length));
        const auto analysis = analyseImpulse(impulse, mathRate, c.reportedLatency, tail, frequencies);

        EXPECT_EQ(analysis.latencySamples, c.delay);
        EXPECT_EQ(analysis.latencyAsReported, c.reportedLatency == c.delay);

        for (size_t i = 0; i < frequencies.size(); ++i)
        {
            EXPECT_NEAR(analysis.curve.magnitudeDb[i], 20.0 * std::log10(std::abs(c.gain)), 0.01)
                << frequencies[i];
            EXPECT_NEAR(std::abs(analysis.curve.phaseDegrees[i]), c.phaseDegrees, 0.5) << frequencies[i];
            EXPECT_NEAR(analysis.curve.groupDelaySamples[i], c.delay, 0.5) << frequencies[i];
        }
    }
}

TEST(ResponseMath, LogFrequenciesStepEvenlyUpToTheTop)
{
    const auto frequencies = logFrequencies(10.0, 24000.0, 12);
    // Twelve steps per octave anchored at 1000 Hz: 79 steps below it down to 10.42 Hz and 55 above
    // it up to about 23.97 kHz, 79 + 55 + 1 = 135 points.
    ASSERT_EQ(frequencies.size(), 135u); // 2^(-79/12) to 2^(55/12) kHz
    EXPECT_NEAR(frequencies.front(), 10.42, 0.01);
    EXPECT_DOUBLE_EQ(frequencies[79], 1000.0);
    EXPECT_DOUBLE_EQ(frequencies[79 + 12], 2000.0);
    EXPECT_LE(frequencies.back(), 24000.0);
}

// Harmonics of a made-up answer with known content, at 48 and 44.1 kHz (where a period is not a whole number
// of samples but 10 periods are).
TEST(ResponseMath, HarmonicsAndThdOfAKnownSignal)
{
    for (const long long sampleRate : {48000LL, 44100LL})
    {
        SCOPED_TRACE(sampleRate);
        // At 48 kHz a 1 kHz period is 48 samples, so 4800 samples hold 100 periods; at 44.1 kHz a
        // period is 44.1 samples.
        const int length = TestSignals::wholePeriodsLength(4800, 1000, sampleRate);
        std::vector<double> samples((size_t)length);

        for (int n = 0; n < length; ++n)
        {
            const double t = juce::MathConstants<double>::twoPi * 1000.0 * n / (double)sampleRate;
            // Content by index: fundamental 0.5, H2 0.0005 as a cosine, H3 0.005 with a phase
            // offset, a 12340 Hz tone of 0.001 and a DC offset of 0.01.
            samples[(size_t)n] =
                0.01 + 0.5 * std::sin(t) + 0.005 * std::sin(3.0 * t + 0.3) + 0.0005 * std::cos(2.0 * t) +
                0.001 * std::sin(juce::MathConstants<double>::twoPi * 12340.0 * n / (double)sampleRate);
        }

        const auto reading = analyseHarmonics(samples, 1000, sampleRate);
        ASSERT_TRUE(reading.measurable);
        EXPECT_NEAR(reading.levelsDb[0], 20.0 * std::log10(0.5), 1.0e-6);
        EXPECT_NEAR(reading.levelsDb[2], 20.0 * std::log10(0.005), 1.0e-6);
        EXPECT_NEAR(reading.levelsDb[1], 20.0 * std::log10(0.0005), 1.0e-4);
        // No fourth harmonic was added, so its level must read as numerically nothing.
        EXPECT_LT(reading.levelsDb[3], -250.0);

        // √(0.005² + 0.0005²) / 0.5 ≈ 1.005 %; the 12340 Hz tone adds 0.001/0.5 = 0.002 to THD+N.
        const double thd = std::sqrt(0.005 * 0.005 + 0.0005 * 0.0005) / 0.5;
        EXPECT_NEAR(reading.thdPercent, 100.0 * thd, 1.0e-6);
        // The 12340 Hz tone is noise to THD+N (it is no harmonic); DC is not counted.
        EXPECT_NEAR(reading.thdNoisePercent, 100.0 * std::sqrt(thd * thd + 0.002 * 0.002), 2.0e-3);
    }

    // 4410 samples hold exactly 100 periods of 44.1 samples.
    EXPECT_EQ(TestSignals::wholePeriodsLength(4800, 1000, 44100), 4410);
    // All-zero samples have no fundamental to measure against.
    EXPECT_FALSE(analyseHarmonics(std::vector<double>(4800, 0.0), 1000, 48000).measurable);
}

// A level that falls exponentially after a step: 90 % of the way in the time the curve says.
TEST(ResponseMath, StepTimingFindsNinetyPercentOfTheWay)
{
    const long step = 4800, end = 4800 + 48000;
    const double seconds = 0.05;
    std::vector<double> levels((size_t)end, -30.0);

    for (long i = step; i < end; ++i)
        levels[(size_t)i] =
            -17.5 + 7.5 * std::exp(-std::log(10.0) * (double)(i - step) / (seconds * mathRate));

    const auto timing = LevelTracking::stepTiming(levels, step, end, mathRate);
    EXPECT_TRUE(timing.changes);
    EXPECT_TRUE(timing.settled);
    EXPECT_NEAR(timing.seconds, seconds, 1.0e-4);
    EXPECT_NEAR(timing.fromDb, -10.0, 1.0e-9);
    EXPECT_NEAR(timing.toDb, -17.5, 1.0e-6);

    // A steady -10.2 dB after the step, against -10 before the step in the previous case, is no
    // change.
    std::fill(levels.begin() + step, levels.end(), -10.2);
    EXPECT_FALSE(LevelTracking::stepTiming(levels, step, end, mathRate).changes);

    // A filter's ringing: 3 dB over for 1 ms, then steady, is no gain change.
    std::fill(levels.begin() + step, levels.begin() + step + 48, -7.0);
    const auto ringing = LevelTracking::stepTiming(levels, step, end, mathRate);
    EXPECT_FALSE(ringing.changes);
    EXPECT_NEAR(ringing.seconds, 0.001, 1.0e-4);
}

TEST(ResponseMath, EnvelopeOfASineReadsItsPeakLevel)
{
    std::vector<double> samples(4800);

    for (size_t n = 0; n < samples.size(); ++n)
        samples[n] = TestSignals::amplitudeOf(-20.0) * TestSignals::toneSample((long long)n, 1000, 48000);

    // A window of 48 samples is one 1 kHz period at 48 kHz, so each window contains the peak.
    const auto levels = LevelTracking::envelope(samples, 48);
    EXPECT_NEAR(levels[100], -20.0, 1.0e-9);
    EXPECT_NEAR(levels[4000], -20.0, 1.0e-9);
    // A zero-length read returns silentDb.
    EXPECT_EQ(LevelTracking::levelDb(samples.data(), 0), LevelTracking::silentDb);
}
