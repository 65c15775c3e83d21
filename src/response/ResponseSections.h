#pragma once

#include "response/ResponseResult.h"

class ResponseRun;

/** The readings of each part of a response measurement, taken from what a ResponseRun recorded. Any thread
    that owns the run. */
namespace ResponseSections
{
constexpr long long toneHz = 1000;

/** "could not measure: " and why (no audio output, invalid samples, silence), or empty when the recording
    can be read. */
juce::String outputFailure(const ResponseRun& run);

/** The linear response of every output channel from the recorded answer to `sweep`. */
void readSweep(const ResponseRun& run, const std::vector<double>& sweep, int reportedLatency, int tailSamples,
               LinearResponse& into);

/** THD and harmonics of each level's window: level i's window starts at i × segment + settle and holds
    `window` samples. */
void readHarmonics(const ResponseRun& run, long long segment, long long settle, int window,
                   HarmonicResponse& into);

/** The step response's level over time and its attack and release, the input having risen at `up` and fallen
    at `down` (samples). */
void readSteps(const ResponseRun& run, long long up, long long down, DynamicsResponse& into);

/** The spectrum of each output channel's first `length` samples (a power of two), Hann-windowed, read at
    `frequencies` as the loudest bin near each. */
void readSpectrum(const ResponseRun& run, int length, NoteSpectrum& into);

/** The plot's frequencies at `rate`: 10 Hz to Nyquist, 48 per octave. */
std::vector<double> plotFrequencies(double rate);
} // namespace ResponseSections
