#pragma once

#include <vector>

/** The measurement's input signals, as the samples a host hands to a plug-in. Any thread. */
namespace TestSignals
{
/** An exponential sine sweep: the instantaneous frequency rises from startHz to endHz at a constant rate in
    octaves per second, with raised-cosine fades over fadeInSamples and fadeOutSamples at its ends. */
struct Sweep
{
    double sampleRate = 48000.0;
    double startHz = 20.0;
    double endHz = 22800.0;
    int length = 57600;
    double amplitude = 0.25;
    int fadeInSamples = 480;
    int fadeOutSamples = 240;
};

/** The sweep of `rate`: 20 Hz to 0.95 × Nyquist in 1.2 s at −12 dBFS. */
Sweep sweepFor(double rate);

std::vector<double> makeSweep(const Sweep& sweep);

/** Sample `position` of a raised-cosine fade-in over `length` samples, taken at the sample's middle: near 0
   at the first sample, near 1 at the last. The sweep fades in and out with it; the impulse analysis windows
   the answer with it. */
double raisedCosineFade(long position, long length);

/** A sine's peak amplitude for a level in dBFS (0 dBFS is a peak of 1). */
double amplitudeOf(double levelDb);

/** Sample `index` of a unit sine of `hz` at `rate`, exactly periodic when rate / hz is rational: the phase is
    taken from the integer index × hz modulo the rate, so no error builds up over long runs. */
double toneSample(long long index, long long hz, long long rate);

/** The length, at most `wanted` and at least one whole cycle of the shortest repeat, of a run of samples of a
    hz sine at rate that holds whole periods only (4800 at 48 kHz for 4800 wanted, 4410 at 44.1 kHz). */
int wholePeriodsLength(int wanted, long long hz, long long rate);
} // namespace TestSignals
