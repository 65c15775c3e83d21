#include "response/HarmonicAnalysis.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double floorAmplitude = 1.0e-7; // -140 dBFS

double decibels(double ratio)
{
    return ratio > 0.0 ? 20.0 * std::log10(ratio) : HarmonicReading::absent;
}

struct Component
{
    double cosine = 0.0; // peak amplitudes of the cosine and sine parts
    double sine = 0.0;
    double amplitude() const { return std::sqrt(cosine * cosine + sine * sine); }
};

double angleOf(size_t n, long long hz, long long rate)
{
    constexpr double pi = 3.14159265358979323846;
    return 2.0 * pi * (double)(((long long)n * hz) % rate) / (double)rate;
}

// The component at `hz`, the exact DFT projection over whole periods. The phase is taken from the integer
// index modulo the rate, like the test tone's, so that every period is read alike.
Component componentAt(const std::vector<double>& samples, long long hz, long long rate)
{
    Component component;

    for (size_t n = 0; n < samples.size(); ++n)
    {
        const double angle = angleOf(n, hz, rate);
        component.cosine += samples[n] * std::cos(angle);
        component.sine += samples[n] * std::sin(angle);
    }

    component.cosine *= 2.0 / (double)samples.size();
    component.sine *= 2.0 / (double)samples.size();
    return component;
}

// The power of what is left once the mean and the fundamental are taken out, summed sample by sample: tiny
// residues stay exact, where a difference of two large powers would lose them.
double residualPower(const std::vector<double>& samples, double mean, const Component& fundamental,
                     long long hz, long long rate)
{
    double sum = 0.0;

    for (size_t n = 0; n < samples.size(); ++n)
    {
        const double angle = angleOf(n, hz, rate);
        const double rest =
            samples[n] - mean - fundamental.cosine * std::cos(angle) - fundamental.sine * std::sin(angle);
        sum += rest * rest;
    }

    return sum / (double)samples.size();
}
} // namespace

HarmonicReading analyseHarmonics(const std::vector<double>& samples, long long hz, long long rate)
{
    HarmonicReading reading;
    reading.levelsDb.fill(HarmonicReading::absent);

    if (samples.empty())
        return reading;

    double sum = 0.0;

    for (const double sample : samples)
        sum += sample;

    const double mean = sum / (double)samples.size();
    const auto first = componentAt(samples, hz, rate);
    const double fundamental = first.amplitude();
    reading.levelsDb[0] = decibels(fundamental);
    reading.measurable = fundamental >= floorAmplitude;

    if (!reading.measurable)
        return reading;

    double harmonicPower = 0.0;

    for (int k = 2; k <= HarmonicReading::harmonics; ++k)
    {
        if (2 * k * hz >= rate)
            break;

        const double amplitude = componentAt(samples, k * hz, rate).amplitude();
        reading.levelsDb[(size_t)(k - 1)] = decibels(amplitude);
        harmonicPower += amplitude * amplitude;
    }

    const double fundamentalPower = fundamental * fundamental / 2.0;
    const double thd = std::sqrt(harmonicPower) / fundamental;
    const double thdNoise = std::sqrt(residualPower(samples, mean, first, hz, rate) / fundamentalPower);
    reading.thdPercent = 100.0 * thd;
    reading.thdDb = decibels(thd);
    reading.thdNoisePercent = 100.0 * thdNoise;
    reading.thdNoiseDb = decibels(thdNoise);
    return reading;
}
