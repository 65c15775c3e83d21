/*
 * Measures a sine's level in dB relative to a sine's peak. levelDb gives the level of one block of
 * samples. envelope gives a per-sample sliding RMS level, and its output is what stepTiming reads.
 * stepTiming examines the stretch after an input step: it finds the final level, whether that
 * level had stopped moving, the level farthest from it, and how long the level took to cover 90 %
 * of the distance. fromPower is the shared conversion, and it floors every result at silentDb.
 */
#include "response/LevelTracking.h"

#include <algorithm>
#include <cmath>

namespace LevelTracking
{
namespace
{
constexpr double settleWindowSeconds = 0.05;
constexpr double settledWithinDb = 0.1;
constexpr double wayShare = 0.9;

// 10·log10(2·meanSquare) equals 20·log10(√2·RMS), so a full-scale sine (mean square 0.5) reads 0
// dB. A zero mean square gives silentDb, and anything quieter is clamped to it.
double fromPower(double meanSquare)
{
    return meanSquare > 0.0 ? std::max(silentDb, 10.0 * std::log10(2.0 * meanSquare)) : silentDb;
}

// Averages the range [from, to). An empty range gives silentDb rather than dividing by zero.
double mean(const std::vector<double>& values, long from, long to)
{
    double sum = 0.0;

    for (long i = from; i < to; ++i)
        sum += values[(size_t)i];

    return to > from ? sum / (double)(to - from) : silentDb;
}
} // namespace

double levelDb(const double* first, long count)
{
    double sum = 0.0;

    for (long i = 0; i < count; ++i)
        sum += first[i] * first[i];

    return count > 0 ? fromPower(sum / (double)count) : silentDb;
}

std::vector<double> envelope(const std::vector<double>& samples, int window)
{
    const long size = (long)samples.size();
    // Prefix sums of squares turn each window's energy into one subtraction, so the whole envelope
    // costs one pass whatever the window is.
    std::vector<double> prefix((size_t)size + 1, 0.0);

    for (long i = 0; i < size; ++i)
        prefix[(size_t)i + 1] = prefix[(size_t)i] + samples[(size_t)i] * samples[(size_t)i];

    std::vector<double> levels((size_t)size);

    for (long i = 0; i < size; ++i)
    {
        // Centres the window on i and clips it at both ends. With window 48 and i = 10, the range
        // is [0, 48). At the last sample it is only 25 samples, because from is size − 25.
        const long from = std::max(0L, i - window / 2);
        const long to = std::min(size, from + window);
        levels[(size_t)i] = fromPower((prefix[(size_t)to] - prefix[(size_t)from]) / (double)(to - from));
    }

    return levels;
}

StepTiming stepTiming(const std::vector<double>& envelopeDb, long stepIndex, long endIndex, double rate,
                      long blur)
{
    StepTiming timing;
    // The 50 ms comparison window in samples, at least one; at 48 kHz it is 2400.
    const long window = std::max(1L, std::lround(settleWindowSeconds * rate));
    endIndex = std::min(endIndex, (long)envelopeDb.size());

    // Needs room for the final window, the window before it for the settled test, and a stretch to
    // search; shorter spans return the defaults (changes false).
    if (endIndex - stepIndex < 3 * window)
        return timing;

    timing.toDb = mean(envelopeDb, endIndex - window, endIndex);
    timing.settled =
        std::abs(timing.toDb - mean(envelopeDb, endIndex - 2 * window, endIndex - window)) <= settledWithinDb;

    // The search begins past the blurred samples. The strict > keeps the earliest sample when
    // several are equally far.
    long farthest = stepIndex + blur;

    for (long i = farthest; i < endIndex - window; ++i)
        if (std::abs(envelopeDb[(size_t)i] - timing.toDb) >
            std::abs(envelopeDb[(size_t)farthest] - timing.toDb))
            farthest = i;

    timing.fromDb = envelopeDb[(size_t)farthest];
    const double way = std::abs(timing.fromDb - timing.toDb);
    long arrived = farthest;

    // Walks forward until the level lies within 10 % of the distance from the final level. From
    // −30 to −10 dB the distance is 20, so the walk stops at the first sample within 2 dB of −10.
    while (arrived < endIndex && std::abs(envelopeDb[(size_t)arrived] - timing.toDb) > (1.0 - wayShare) * way)
        ++arrived;

    timing.seconds = (double)(arrived - stepIndex) / rate;

    // A filter rings for a moment after the tone's level jumps; only a change that lasts is a gain change.
    timing.changes = way >= minimumChangeDb && timing.seconds >= shortestChangeSeconds;
    return timing;
}
} // namespace LevelTracking
