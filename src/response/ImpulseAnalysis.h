#pragma once

#include <vector>

/** Magnitude, phase and group delay of a measured response at chosen frequencies, one value of each per
    frequency. */
struct ResponseCurve
{
    std::vector<double> magnitudeDb;
    std::vector<double> phaseDegrees;      // unwrapped from 0 Hz up, with the latency taken out
    std::vector<double> groupDelaySamples; // the whole delay, latency included
};

/** What an impulse response says about the plug-in. */
struct ImpulseAnalysis
{
    double peak = 0.0;              // largest absolute value of the response
    int latencySamples = 0;         // taken out of the phase
    bool latencyAsReported = false; // the plug-in's own figure, which its response bears out; else measured
    ResponseCurve curve;
};

/** Reads an impulse response as SweepDeconvolver gives it (circular: the response starts at index 0, what
    comes before it, like a linear-phase filter's pre-ringing, wraps to the end). The response is cut out from
    4096 samples before its peak to `tailSamples` after index 0 plus the peak, with raised-cosine edges, so
    that the harmonic distortion products of the sweep, further before the peak, stay out.

    The latency is the plug-in's reported one when it lies between the response's onset (its first sample
    within 40 dB of the peak) and its peak, as with a linear-phase design whose pre-ringing starts before the
    latency it states; otherwise the onset. Group delay comes from the spectrum of n·h[n], so it needs no
    unwrapped phase. Any thread. */
ImpulseAnalysis analyseImpulse(const std::vector<double>& impulse, double sampleRate, int reportedLatency,
                               int tailSamples, const std::vector<double>& frequencies);

/** Frequencies spaced evenly on a log axis, `perOctave` points per octave between lowHz and highHz (both
    included when they fall on a point). 1 kHz and its octaves are points, so the points are the usual centres
    of octave-band and 1/3-octave charts. */
std::vector<double> logFrequencies(double lowHz, double highHz, int perOctave);
