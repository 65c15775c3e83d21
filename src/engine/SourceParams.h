#pragma once

/** The test source's settings, sent as a whole to the engine by the Audio Test tab on every change. */
struct SourceParams
{
    enum Kind
    {
        generator = 0,
        audioFile = 1,
        deviceInput = 2
    };

    enum Signal
    {
        sine = 0,
        square = 1,
        sawtooth = 2,
        triangle = 3,
        whiteNoise = 4,
        pinkNoise = 5,
        sweep = 6,
        impulse = 7,
        silence = 8
    };

    int sourceKind = generator;
    int signal = sine;
    double frequencyHz = 1000.0;
    float levelDb = -20.0f; // gain 10^(dB x 0.05) above -100 dB, else 0
    bool playing = true;    // false: the source is silent while the plug-in keeps running
};
