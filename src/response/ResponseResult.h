#pragma once

#include "response/HarmonicAnalysis.h"
#include "response/ImpulseAnalysis.h"
#include "response/LevelTracking.h"

#include <juce_core/juce_core.h>

#include <vector>

/** The linear response from the first input channel to each output channel. */
struct LinearResponse
{
    juce::String failure; // why nothing could be measured; empty when measured
    double sweepStartHz = 0.0;
    double sweepEndHz = 0.0;
    std::vector<double> frequencies; // the plot's points, 10 Hz to Nyquist, 48 per octave
    struct Channel
    {
        juce::String failure; // "no answer on this output" and the like; empty when measured
        ImpulseAnalysis analysis;
    };
    std::vector<Channel> channels; // one per main output channel
};

/** THD and THD+N of the 1 kHz tone at each level, and its harmonics at one level. */
struct HarmonicResponse
{
    static constexpr double barsLevelDb = -6.0;
    juce::String failure;
    std::vector<double> levelsDb;                       // the input levels
    std::vector<std::vector<HarmonicReading>> channels; // [output channel][level]
};

/** The static curve and the step response of the 1 kHz tone. */
struct DynamicsResponse
{
    juce::String failure;
    std::vector<double> inputDb; // the static curve's input levels
    struct Channel
    {
        std::vector<double> outputDb;
        std::vector<bool> settled;  // the output had stopped moving when it was read
        std::vector<double> stepDb; // the step response's level, one value per stepPointSeconds
        // Neither changes unless the gain once settled differs between the two levels.
        LevelTracking::StepTiming attack;
        LevelTracking::StepTiming release;
    };
    std::vector<Channel> channels;
    double stepPointSeconds = 0.001;
    double stepUpSeconds = 0.0;   // when the input rose from the low to the high level
    double stepDownSeconds = 0.0; // and fell back
    double stepLowDb = -30.0;
    double stepHighDb = -10.0;
};

/** The output spectrum of the test note, for a plug-in without an audio input. */
struct NoteSpectrum
{
    juce::String failure;
    double windowSeconds = 0.0; // the stretch read, from the first note-on
    std::vector<double> frequencies;
    std::vector<std::vector<double>> channelsDb; // [output channel][frequency], dBFS of a sine's peak
};

/** Everything one measurement found. An instrument has a spectrum and no linear, harmonic or dynamics part
    (their failure says why); an effect has no spectrum. */
struct ResponseResult
{
    double sampleRate = 48000.0;
    int outputChannels = 0;
    bool instrument = false;
    double workSeconds = 0.0; // time spent in the measurement's slices, waiting between them not counted
    LinearResponse linear;
    HarmonicResponse harmonics;
    DynamicsResponse dynamics;
    NoteSpectrum spectrum;
};
