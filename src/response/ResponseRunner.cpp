/*
 * Spreads a response measurement over turns of the message loop. measure() makes an instance and a
 * ResponseMeasurement, then requests a slice; each slice steps the measurement until it finishes
 * or the time budget runs out, and requests the next slice if it is unfinished. Labels go to
 * onStep before each step, and progress goes to onProgress after each slice. When the measurement
 * finishes, the runner keeps its result, drops it, and calls onFinished; the measurement hands its
 * instance back through instances.letGo.
 */
#include "response/ResponseRunner.h"

#include "instance/SetUps.h"

namespace
{
// Bounds how long one loop turn spends measuring, so the message thread stays responsive.
constexpr double sliceBudgetMs = 14.0;
} // namespace

ResponseRunner::ResponseRunner(CheckInstances instancesToUse, std::function<double()> rate)
    : instances(std::move(instancesToUse)), sampleRate(std::move(rate))
{
}

ResponseRunner::~ResponseRunner() = default;

void ResponseRunner::step(const juce::String& label) const
{
    if (onStep)
        onStep(label);
}

void ResponseRunner::measure()
{
    if (measurement != nullptr)
        return;

    // Without a rate callback the reference set-up's rate is used.
    const double rate = sampleRate ? sampleRate() : referenceSetUp.sampleRate;

    // Making the instance runs the plug-in's code (creation, the state it is given) on this thread.
    step("making its instance");
    auto instance = instances.create ? instances.create() : nullptr;
    step({});

    measurement = std::make_unique<ResponseMeasurement>(
        std::move(instance), rate,
        [this](std::unique_ptr<juce::AudioPluginInstance> done) { instances.letGo(std::move(done)); });

    if (onProgress)
        onProgress({}, 0.0);
    nextSlice.request();
}

void ResponseRunner::runSlice()
{
    if (measurement == nullptr)
        return;

    const auto started = juce::Time::getMillisecondCounterHiRes();

    // Time is checked only between steps, so a slice overruns by up to one step. An unfinished
    // measurement always gets at least one step per slice.
    while (!measurement->finished() && juce::Time::getMillisecondCounterHiRes() - started < sliceBudgetMs)
    {
        step(measurement->currentLabel());
        measurement->step();
    }

    step({});

    if (measurement->finished())
    {
        result = measurement->result();
        // Dropped before onFinished, so isMeasuring() is false inside the callback and a measure()
        // called from it can start again.
        measurement.reset();

        if (onFinished)
            onFinished(*result);
        return;
    }

    if (onProgress)
        onProgress(measurement->currentLabel(), measurement->progress());
    nextSlice.request();
}
