#pragma once

#include "analysis/CheckInstances.h"
#include "platform/LoopTurnCall.h"
#include "response/ResponseMeasurement.h"

#include <functional>
#include <memory>
#include <optional>

/** Runs response measurements on instances of its own from `instances` (the owner makes them take the main
    instance's state) in slices on turns of the message loop, and keeps the last result. Knows nothing of
    windows: the Response tab shows what it publishes, automation reads the result.

    Message thread only. */
class ResponseRunner
{
public:
    /** `sampleRate` is asked at each start: the engine's rate at that moment. */
    ResponseRunner(CheckInstances instances, std::function<double()> sampleRate);
    ~ResponseRunner();

    /** Starts a measurement unless one is running. */
    void measure();

    bool isMeasuring() const { return measurement != nullptr; }

    /** The last finished measurement, if any. */
    const ResponseResult* getResult() const { return result ? &*result : nullptr; }

    /** Called with the part the next step measures before it runs, and with an empty text after a slice. */
    std::function<void(const juce::String& label)> onStep;

    /** Called when a measurement starts and after each slice: the part measured next and the progress 0..1.
     */
    std::function<void(const juce::String& label, double progress)> onProgress;

    /** Called when a measurement has finished, with its result. */
    std::function<void(const ResponseResult&)> onFinished;

private:
    void runSlice();
    void step(const juce::String& label) const;

    CheckInstances instances;
    std::function<double()> sampleRate;
    std::unique_ptr<ResponseMeasurement> measurement;
    std::optional<ResponseResult> result;

    // Declared last, so it goes first: no slice runs on a half-destroyed runner.
    LoopTurnCall nextSlice{[this] { runSlice(); }};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ResponseRunner)
};
