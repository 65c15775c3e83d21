/*
 * Runs ResponseMeasurement on fixture plug-ins loaded by FixtureHost and compares its linear,
 * harmonic, dynamics and spectrum results with closed-form references built from FixtureShapes.
 * measure steps each measurement to its end and checks that the instance is handed back exactly
 * once. forBand restricts a check to a frequency range, while lowPassDb, tanhThdDb and hardKneeDb
 * give the expected low-pass magnitude, tanh distortion and static compressor curve. The last
 * tests check that silence, invalid samples and instruments are reported rather than plotted.
 */
#include "response/ResponseMeasurement.h"

#include "FixtureShapes.h"
#include "support/FixtureHost.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// step() returns true when the measurement is done; each false return counts one step, so steps >
// 0 means it took more than one call.
ResponseResult measure(FixtureHost& host, const juce::String& name, double rate = 48000.0)
{
    int released = 0;
    // The callback takes the instance back when the measurement ends; released counts how often
    // that happens.
    ResponseMeasurement measurement(host.load(name), rate,
                                    [&released](std::unique_ptr<juce::AudioPluginInstance>) { ++released; });
    int steps = 0;

    while (!measurement.step())
        ++steps;

    EXPECT_GT(steps, 0);
    EXPECT_EQ(released, 1);
    return measurement.result();
}

// Every check of a curve over the frequencies between lowHz and highHz.
template <typename Check>
void forBand(const LinearResponse& linear, double lowHz, double highHz, Check check)
{
    // Both band edges are inclusive.
    for (size_t i = 0; i < linear.frequencies.size(); ++i)
        if (linear.frequencies[i] >= lowHz && linear.frequencies[i] <= highHz)
            check(i, linear.frequencies[i]);
}

// The digital low-pass's magnitude from its analog prototype: the bilinear transform maps f to the
// prototype's tan(pi f / rate) / tan(pi f0 / rate).
double lowPassDb(double hz, double rate)
{
    // w is the prototype frequency: at hz equal to lowPassHz it is 1, and the result reduces to
    // 20·log10(q) dB.
    const double w = std::tan(juce::MathConstants<double>::pi * hz / rate) /
                     std::tan(juce::MathConstants<double>::pi * FixtureShapes::lowPassHz / rate);
    const double q = FixtureShapes::lowPassQ;
    // The prototype's squared magnitude is 1 / ((1 − w²)² + (w/q)²), so its level in dB is minus
    // ten times the log of that denominator.
    return -10.0 * std::log10((1.0 - w * w) * (1.0 - w * w) + (w / q) * (w / q));
}

// THD of tanh(drive · a · sin) from its Fourier series, summed over H2..H9 as the measurement does.
double tanhThdDb(double amplitude)
{
    constexpr int points = 4096;
    // Index 0 is unused, so harmonics[k] holds harmonic k.
    double harmonics[10] = {};

    // Sine coefficients over one period of a 4096-point grid; because tanh is odd and the input is
    // a sine, cosine terms vanish.
    for (int m = 0; m < points; ++m)
    {
        const double theta = juce::MathConstants<double>::twoPi * m / points;
        const double y = std::tanh(FixtureShapes::drive * amplitude * std::sin(theta));

        for (int k = 1; k <= 9; ++k)
            harmonics[k] += 2.0 / points * y * std::sin(k * theta);
    }

    double power = 0.0;

    for (int k = 2; k <= 9; ++k)
        power += harmonics[k] * harmonics[k];

    // Power of H2..H9 relative to the fundamental: 10·log10 of the summed squares minus 20·log10
    // of |H1|.
    return 10.0 * std::log10(power) - 20.0 * std::log10(std::abs(harmonics[1]));
}

double hardKneeDb(double inputDb)
{
    using namespace FixtureShapes;
    // Above the threshold the level rises 1/ratio as fast; for example 10 dB over a threshold with
    // ratio 2 comes out 5 dB over it.
    return inputDb <= thresholdDb ? inputDb : thresholdDb + (inputDb - thresholdDb) / ratio;
}
} // namespace

TEST(ResponseFixtures, GainIsFlatAtMinusSixWithoutPhaseDistortionOrDynamics)
{
    FixtureHost host;
    const auto result = measure(host, "Gain");
    ASSERT_TRUE(result.linear.failure.isEmpty()) << result.linear.failure;
    // Two output channels are expected, but only the first answers the sweep.
    ASSERT_EQ(result.linear.channels.size(), 2u);
    EXPECT_FALSE(result.instrument);

    // Its channels pass straight through, so only output 1 hears the sweep, which goes into input 1.
    const auto& channel = result.linear.channels[0];
    ASSERT_TRUE(channel.failure.isEmpty());
    EXPECT_EQ(result.linear.channels[1].failure, "no answer from input 1 on this output");
    EXPECT_EQ(channel.analysis.latencySamples, 0);
    forBand(result.linear, 20.0, 20000.0,
            [&](size_t i, double hz)
            {
                // -6.0206 dB is 20·log10(0.5), a gain of one half.
                EXPECT_NEAR(channel.analysis.curve.magnitudeDb[i], -6.0206, 0.01) << hz;
                EXPECT_NEAR(channel.analysis.curve.phaseDegrees[i], 0.0, 0.5) << hz;
            });

    ASSERT_TRUE(result.dynamics.failure.isEmpty()) << result.dynamics.failure;
    const auto& dynamics = result.dynamics.channels[0];
    // The static curve is expected to hold 61 input levels, each one 6.0206 dB down at the output.
    ASSERT_EQ(dynamics.outputDb.size(), 61u);

    for (size_t i = 0; i < dynamics.outputDb.size(); ++i)
        EXPECT_NEAR(dynamics.outputDb[i], result.dynamics.inputDb[i] - 6.0206, 0.01);

    EXPECT_FALSE(dynamics.attack.changes);
    EXPECT_FALSE(dynamics.release.changes);

    ASSERT_TRUE(result.harmonics.failure.isEmpty());
    // The reading at the loudest level must show no harmonics: THD below -100 dB.
    EXPECT_LT(result.harmonics.channels[0].back().thdDb, -100.0);
}

TEST(ResponseFixtures, DelayIsFlatWithItsLatencyTakenOutOfThePhase)
{
    FixtureHost host;
    const auto result = measure(host, "Delay");
    ASSERT_TRUE(result.linear.failure.isEmpty()) << result.linear.failure;
    const auto& analysis = result.linear.channels[0].analysis;
    // Measured latency must be 1000 samples and must agree with what the plug-in reports, so
    // latencyAsReported holds.
    EXPECT_EQ(analysis.latencySamples, 1000);
    EXPECT_TRUE(analysis.latencyAsReported);

    forBand(result.linear, 20.0, 20000.0,
            [&](size_t i, double hz)
            {
                EXPECT_NEAR(analysis.curve.magnitudeDb[i], 0.0, 0.01) << hz;
                EXPECT_NEAR(analysis.curve.phaseDegrees[i], 0.0, 0.5) << hz;
                // Group delay still carries the full 1000 samples, unlike the phase, which has had
                // the latency removed.
                EXPECT_NEAR(analysis.curve.groupDelaySamples[i], 1000.0, 0.5) << hz;
            });

    // Its step response arrives 1000 samples late, which is no attack or release.
    ASSERT_TRUE(result.dynamics.failure.isEmpty()) << result.dynamics.failure;
    EXPECT_FALSE(result.dynamics.channels[0].attack.changes);
    EXPECT_FALSE(result.dynamics.channels[0].release.changes);
}

TEST(ResponseFixtures, LowPassFollowsItsAnalyticCurve)
{
    FixtureHost host;

    // Two rates, because the bilinear warping in lowPassDb moves the curve differently at each.
    for (const double rate : {48000.0, 44100.0})
    {
        SCOPED_TRACE(rate);
        const auto result = measure(host, "LowPass", rate);
        ASSERT_TRUE(result.linear.failure.isEmpty()) << result.linear.failure;
        const auto& curve = result.linear.channels[0].analysis.curve;
        const auto& frequencies = result.linear.frequencies;

        forBand(result.linear, 20.0, 16000.0,
                [&](size_t i, double hz)
                { EXPECT_NEAR(curve.magnitudeDb[i], lowPassDb(hz, rate), 0.1) << hz; });

        const auto indexOf = [&](double hz)
        { return (size_t)(std::find(frequencies.begin(), frequencies.end(), hz) - frequencies.begin()); };
        // find returns end when 4000 Hz is not an exact grid point, so this guard stops the
        // lookups from reading past the curves.
        ASSERT_LT(indexOf(4000.0), frequencies.size());
        // At the corner a second-order low-pass with q of 1/√2 sits at -3.01 dB and -90°.
        EXPECT_NEAR(curve.magnitudeDb[indexOf(1000.0)], -3.01, 0.1);
        // One octave above the corner the slope approaches 12 dB per octave; warping near the top
        // keeps it from being exact, hence the 0.5 dB tolerance.
        EXPECT_NEAR(curve.magnitudeDb[indexOf(4000.0)] - curve.magnitudeDb[indexOf(2000.0)], -12.0, 0.5);
        EXPECT_NEAR(curve.phaseDegrees[indexOf(1000.0)], -90.0, 1.0);
    }
}

TEST(ResponseFixtures, WaveshaperThdMatchesItsFourierSeries)
{
    FixtureHost host;
    const auto result = measure(host, "Waveshaper");
    ASSERT_TRUE(result.harmonics.failure.isEmpty()) << result.harmonics.failure;
    // Eleven tone levels; each level in dB becomes the amplitude 10^(level/20) that is fed to
    // tanhThdDb.
    ASSERT_EQ(result.harmonics.levelsDb.size(), 11u);

    for (size_t i = 0; i < result.harmonics.levelsDb.size(); ++i)
    {
        const double level = result.harmonics.levelsDb[i];
        const auto& reading = result.harmonics.channels[0][i];
        ASSERT_TRUE(reading.measurable) << level;
        EXPECT_NEAR(reading.thdDb, tanhThdDb(std::pow(10.0, level / 20.0)), 0.1) << level;
        // THD+N adds noise to THD, so it may not fall below it beyond rounding.
        EXPECT_GE(reading.thdNoiseDb, reading.thdDb - 0.01) << level;
    }
}

TEST(ResponseFixtures, CompressorHasAHardKneeAndItsAttackAndRelease)
{
    FixtureHost host;
    const auto result = measure(host, "Compressor");
    ASSERT_TRUE(result.dynamics.failure.isEmpty()) << result.dynamics.failure;

    for (const auto& channel : result.dynamics.channels)
    {
        for (size_t i = 0; i < channel.outputDb.size(); ++i)
        {
            EXPECT_NEAR(channel.outputDb[i], hardKneeDb(result.dynamics.inputDb[i]), 0.2)
                << result.dynamics.inputDb[i];
            // Every level of the static curve must have reached a steady output before it was
            // read.
            EXPECT_TRUE(channel.settled[i]);
        }

        ASSERT_TRUE(channel.attack.changes);
        ASSERT_TRUE(channel.release.changes);
        EXPECT_NEAR(channel.attack.seconds, FixtureShapes::attackSeconds, 0.1 * FixtureShapes::attackSeconds);
        EXPECT_NEAR(channel.release.seconds, FixtureShapes::releaseSeconds,
                    0.1 * FixtureShapes::releaseSeconds);
        // The attack ends on the knee curve at an input of -10 dB, and the release ends at -30 dB.
        EXPECT_NEAR(channel.attack.toDb, hardKneeDb(-10.0), 0.2);
        EXPECT_NEAR(channel.release.toDb, -30.0, 0.2);
    }
}

// Nothing to read gives a reason instead of a plot; invalid samples in one part leave the others measured.
TEST(ResponseFixtures, SilentAndInvalidOutputsCannotBeMeasured)
{
    FixtureHost host;
    const auto silent = measure(host, "Silent");

    // All three parts give the same reason when there is nothing to read.
    for (const auto* failure : {&silent.linear.failure, &silent.harmonics.failure, &silent.dynamics.failure})
        EXPECT_EQ(*failure, "could not measure: the output stayed silent");

    // LoudFault answers input above 0.9 with 2.0e6: the sweep stays below, the loudest tones do not.
    const auto loud = measure(host, "LoudFault");
    EXPECT_TRUE(loud.linear.failure.isEmpty()) << loud.linear.failure;
    EXPECT_TRUE(
        loud.harmonics.failure.startsWith("could not measure: the output held invalid samples (first at"))
        << loud.harmonics.failure;
    EXPECT_TRUE(loud.dynamics.failure.startsWith("could not measure: the output held invalid samples"))
        << loud.dynamics.failure;

    // A fresh Faulty instance set up at 22050 Hz answers its first block with NaN: the sweep comes first.
    const auto faulty = measure(host, "Faulty", 22050.0);
    EXPECT_EQ(
        faulty.linear.failure,
        "could not measure: the output held invalid samples (first at block 0, channel 1, sample 0: NaN)");
    // The NaN block went to the sweep, so the harmonic tones that follow read clean output.
    EXPECT_TRUE(faulty.harmonics.failure.isEmpty()) << faulty.harmonics.failure;
}

TEST(ResponseFixtures, InstrumentShowsTheSpectrumOfItsTestNote)
{
    FixtureHost host;
    const auto result = measure(host, "Synth");
    ASSERT_TRUE(result.instrument);
    ASSERT_TRUE(result.spectrum.failure.isEmpty()) << result.spectrum.failure;
    EXPECT_TRUE(result.linear.failure.startsWith("no audio input"));

    const auto& levels = result.spectrum.channelsDb[0];
    // The loudest spectrum bin must lie within 3 % of the test note.
    const auto loudest = std::max_element(levels.begin(), levels.end()) - levels.begin();
    EXPECT_NEAR(result.spectrum.frequencies[(size_t)loudest], 261.63, 261.63 * 0.03); // C4
}
