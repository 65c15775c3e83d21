#pragma once

#include <array>
#include <vector>

/** The harmonic content of a steady sine's answer. Levels are in dBFS of a sine's peak (a full-scale sine
    reads 0); ratios are relative to the fundamental. */
struct HarmonicReading
{
    static constexpr int harmonics = 9;
    static constexpr double absent = -300.0; // a level or ratio of nothing; also a harmonic above Nyquist

    bool measurable = false;                  // the fundamental is above the floor (-140 dBFS)
    std::array<double, harmonics> levelsDb{}; // H1 (the fundamental) to H9
    double thdPercent = 0.0;                  // H2..H9 against H1
    double thdDb = absent;
    double thdNoisePercent = 0.0; // everything but the fundamental and DC, against H1
    double thdNoiseDb = absent;
};

/** Reads `samples`, which must hold whole periods of the fundamental `hz` at `rate` (integers, see
    TestSignals::wholePeriodsLength): each harmonic's amplitude is the exact DFT projection at its frequency,
    so there is no leakage and no window. Any thread. */
HarmonicReading analyseHarmonics(const std::vector<double>& samples, long long hz, long long rate);
