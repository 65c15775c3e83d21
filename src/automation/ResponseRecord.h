/*
 * Holds the response section of a report as plain structs, each with a describe template that
 * visits its fields under their report.json keys in a fixed order. Any Io visitor can be passed,
 * and because Self is a template parameter the same describe accepts a const or a mutable record.
 * Per the field notes, an effect fills the frequency response, harmonic distortion and dynamics
 * sections, and an instrument fills the note spectrum. Each section keeps a failure text, its
 * shared axis and one channel entry per output.
 */
#pragma once
#include "automation/JsonFields.h"

/** The `response` section of report.json: the Response tab's measurement at 1/12-octave points, THD per
    level, the static curve, attack and release, or an instrument's note spectrum. A level that was not
    measurable is empty (null in JSON). Plain data. */
struct ResponseRecord
{
    using Levels = std::vector<std::optional<double>>;

    struct LinearChannel
    {
        int output = 0; // from 1
        juce::String failure;
        int latencySamples = 0;
        bool latencyAsReported = false;
        std::vector<double> magnitudeDb, phaseDegrees, groupDelaySamples; // empty when not measured

        // Each string is the key written to report.json, so renaming one changes the file format
        // that earlier reports were written in.
        template <typename Io, typename Self>
        static void describe(Io& io, Self& s)
        {
            io.field("output", s.output);
            io.field("failure", s.failure);
            io.field("latencySamples", s.latencySamples);
            io.field("latencyAsReported", s.latencyAsReported);
            io.field("magnitudeDb", s.magnitudeDb);
            io.field("phaseDegrees", s.phaseDegrees);
            io.field("groupDelaySamples", s.groupDelaySamples);
        }
    };

    struct Linear
    {
        juce::String failure;
        double sweepStartHz = 0.0, sweepEndHz = 0.0;
        std::vector<double> frequenciesHz;
        std::vector<LinearChannel> channels;

        template <typename Io, typename Self>
        static void describe(Io& io, Self& s)
        {
            io.field("failure", s.failure);
            io.field("sweepStartHz", s.sweepStartHz);
            io.field("sweepEndHz", s.sweepEndHz);
            io.field("frequenciesHz", s.frequenciesHz);
            io.field("channels", s.channels);
        }
    };

    // One output's distortion. Each of the four Levels lists holds an entry per levelsDbfs value,
    // and a level that could not be measured stays empty.
    struct HarmonicChannel
    {
        int output = 0;
        Levels thdPercent, thdDb, thdNoisePercent, thdNoiseDb; // per level
        // Empty as a whole when the breakdown was not taken, which is different from a breakdown
        // whose single harmonics are empty.
        std::optional<Levels> harmonicsAtMinus6Dbfs;           // H1 to H9

        template <typename Io, typename Self>
        static void describe(Io& io, Self& s)
        {
            io.field("output", s.output);
            io.field("thdPercent", s.thdPercent);
            io.field("thdDb", s.thdDb);
            io.field("thdNoisePercent", s.thdNoisePercent);
            io.field("thdNoiseDb", s.thdNoiseDb);
            io.field("harmonicsAtMinus6Dbfs", s.harmonicsAtMinus6Dbfs);
        }
    };

    struct Harmonics
    {
        juce::String failure;
        double frequencyHz = 1000.0;
        std::vector<double> levelsDbfs;
        std::vector<HarmonicChannel> channels;

        template <typename Io, typename Self>
        static void describe(Io& io, Self& s)
        {
            io.field("failure", s.failure);
            io.field("frequencyHz", s.frequencyHz);
            io.field("levelsDbfs", s.levelsDbfs);
            io.field("channels", s.channels);
        }
    };

    // One output's dynamics. outputDbfs pairs each inputDbfs entry of the section with the output
    // level reached, which traces the static curve.
    struct DynamicsChannel
    {
        int output = 0;
        Levels outputDbfs; // per input level
        std::vector<bool> settled;
        std::optional<double> attackMs, releaseMs; // empty when the level did not change or settle

        template <typename Io, typename Self>
        static void describe(Io& io, Self& s)
        {
            io.field("output", s.output);
            io.field("outputDbfs", s.outputDbfs);
            io.field("settled", s.settled);
            io.field("attackMs", s.attackMs);
            io.field("releaseMs", s.releaseMs);
        }
    };

    struct Dynamics
    {
        juce::String failure;
        std::vector<double> inputDbfs;
        std::vector<DynamicsChannel> channels;

        template <typename Io, typename Self>
        static void describe(Io& io, Self& s)
        {
            io.field("failure", s.failure);
            io.field("inputDbfs", s.inputDbfs);
            io.field("channels", s.channels);
        }
    };

    struct SpectrumChannel
    {
        int output = 0;
        Levels levelsDbfs;

        template <typename Io, typename Self>
        static void describe(Io& io, Self& s)
        {
            io.field("output", s.output);
            io.field("levelsDbfs", s.levelsDbfs);
        }
    };

    struct Spectrum
    {
        juce::String failure;
        std::vector<double> frequenciesHz;
        std::vector<SpectrumChannel> channels;

        template <typename Io, typename Self>
        static void describe(Io& io, Self& s)
        {
            io.field("failure", s.failure);
            io.field("frequenciesHz", s.frequenciesHz);
            io.field("channels", s.channels);
        }
    };

    double sampleRate = 0.0;
    // Tells which set of sections applies: the note spectrum for an instrument, the three effect
    // parts otherwise.
    bool instrument = false;
    double measureSeconds = 0.0;
    std::optional<Linear> frequencyResponse; // an effect's three parts
    std::optional<Harmonics> harmonicDistortion;
    std::optional<Dynamics> dynamics;
    std::optional<Spectrum> noteSpectrum; // an instrument's one

    template <typename Io, typename Self>
    static void describe(Io& io, Self& s)
    {
        io.field("sampleRate", s.sampleRate);
        io.field("instrument", s.instrument);
        io.field("measureSeconds", s.measureSeconds);
        // The four sections go through io.optional rather than io.field, so each may be missing,
        // unlike the figures above, which are always present.
        io.optional("frequencyResponse", s.frequencyResponse);
        io.optional("harmonicDistortion", s.harmonicDistortion);
        io.optional("dynamics", s.dynamics);
        io.optional("noteSpectrum", s.noteSpectrum);
    }
};
