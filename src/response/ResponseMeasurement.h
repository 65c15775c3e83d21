#pragma once

#include "response/ResponseResult.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

class ResponseRun;

/** Measures what a plug-in does to sound, on an instance of its own, one small step at a time so that the
    caller's thread keeps answering between steps:
    - the linear response: an exponential sweep into the first main input channel, deconvolved per output;
    - harmonic distortion: a 1 kHz tone at -60 to 0 dBFS in 6 dB steps into every main input channel;
    - the static curve (-60 to 0 dBFS in 1 dB steps, each held until the output settles) and the step response
      (-30, -10, -30 dBFS) of the same tone;
    - for a plug-in without an audio input, the output spectrum of the test note instead.
    The instance is prepared here at `sampleRate` in blocks of 256 and handed to `release` when the
    measurement is finished or destroyed.

    Message thread only: the owner calls step() from its timer or loop turns. */
class ResponseMeasurement
{
public:
    using Release = std::function<void(std::unique_ptr<juce::AudioPluginInstance>)>;

    /** A null instance gives a result whose every part says it could not be measured. */
    ResponseMeasurement(std::unique_ptr<juce::AudioPluginInstance> instance, double sampleRate,
                        Release release);
    ~ResponseMeasurement();

    ResponseMeasurement(const ResponseMeasurement&) = delete;
    ResponseMeasurement& operator=(const ResponseMeasurement&) = delete;

    /** Runs the next step: at most 8 blocks of processing, or one reading of what was recorded; true once
       every step has run (then nothing more happens). */
    bool step();

    bool finished() const { return stepsDone >= (int)plan.size(); }
    double progress() const { return plan.empty() ? 1.0 : (double)stepsDone / (double)plan.size(); }

    /** Names the part the next step belongs to ("Frequency response", ...). */
    juce::String currentLabel() const;

    /** Complete once finished() is true. */
    const ResponseResult& result() const { return measured; }

private:
    // One part of the plan; run() does at most a few blocks' worth and says whether the part is done.
    struct Segment
    {
        const char* label;
        std::function<bool()> run;
    };

    void planLinear();
    void planHarmonics();
    void planStaticCurve();
    void planStepResponse();
    void planSpectrum();
    void restartIfUsed();
    // Processes up to 8 blocks towards `position`; true once the run has got there.
    bool processTowards(long long position, const std::function<double(long long)>& signal, bool everyInput);
    void addSegments(const char* label, long long length, std::function<double(long long)> signal,
                     bool everyInput);
    void finish();

    std::unique_ptr<juce::AudioPluginInstance> instance;
    Release release;
    std::unique_ptr<ResponseRun> run;
    ResponseResult measured;
    std::vector<Segment> plan;
    int stepsDone = 0;

    // The static curve's progress: the level now played and where it started.
    double staticAmplitude = 0.0;
};
