#pragma once

#include <vector>

/** Levels of a sine's answer over time, in dBFS of a sine's peak (20·log10(√2 · RMS), so a full-scale sine
    reads 0). Any thread. */
namespace LevelTracking
{
constexpr double silentDb = -200.0;

/** The level of `count` samples from `first`. */
double levelDb(const double* first, long count);

/** The level around each sample: the RMS of `window` samples centred on it (fewer at the ends). One period of
    the tone as the window follows its level without ripple and without delay. */
std::vector<double> envelope(const std::vector<double>& samples, int window);

/** How the level moved after a step of the input. */
struct StepTiming
{
    bool changes = false;     // the level moved by at least minimumChangeDb on its way to where it settled
    bool settled = false;     // the level's last 50 ms match the 50 ms before within 0.1 dB
    double seconds = 0.0;     // from the step until the level has gone 90 % of its way
    double fromDb = silentDb; // the level farthest from the final one after the step
    double toDb = silentDb;   // the final level: the mean of the last 50 ms
};

constexpr double minimumChangeDb = 0.5;
constexpr double shortestChangeSeconds = 0.002;

/** Reads the envelope from the step at `stepIndex` up to `endIndex` (exclusive). The first `blur` samples
    after the step, whose envelope windows still reach back before it, are passed over. */
StepTiming stepTiming(const std::vector<double>& envelopeDb, long stepIndex, long endIndex, double rate,
                      long blur = 0);
} // namespace LevelTracking
