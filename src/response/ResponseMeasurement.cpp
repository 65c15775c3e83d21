/*
 * Builds, in the constructor, a plan: an ordered list of labelled steps whose run() is called
 * again and again until it returns true, and only then does step() move on to the next. Processing
 * steps push test signals through a ResponseRun, at most 8 blocks per call. Each part ends with
 * one reading step that turns the recording into its section of the ResponseResult. An effect gets
 * the linear, harmonic, static and step parts in that order, and an instrument gets only the
 * spectrum; both end with a step that releases the instance. The static curve's steps share
 * staticAmplitude with their signal, and each part restarts the run before its first block if the
 * run has already processed.
 */
#include "response/ResponseMeasurement.h"

#include "response/RealFft.h"
#include "response/ResponseRun.h"
#include "response/ResponseSections.h"
#include "response/TestSignals.h"

#include <cmath>

namespace
{
// With blocks of 256 one segment is 8192 samples, so each segment takes at least four calls of
// blocksPerStep blocks.
constexpr int blocksPerSegment = 32; // a part of the progress
constexpr int blocksPerStep = 8;     // what one step() processes at most
constexpr double sweepTailSeconds = 0.5;
constexpr double harmonicSettleSeconds = 0.2;
constexpr double harmonicWindowSeconds = 0.1;
constexpr double staticLowestDb = -60.0;
// Together with staticLowestDb this gives the input levels -60, -59, ... 0; the count must stay
// one more than the dB span for the last level to land on 0.
constexpr int staticLevels = 61; // -60 to 0 dBFS in 1 dB steps
constexpr double staticMinimumHoldSeconds = 0.3;
constexpr double staticLongestHoldSeconds = 2.0;
constexpr double staticReadSeconds = 0.05;
// A level counts as settled once the last two 50 ms readings on every output channel differ by no
// more than this.
constexpr double staticSettledWithinDb = 0.05;
constexpr double stepLowSeconds = 0.3;
constexpr double stepHighSeconds = 0.5;
constexpr double stepReleaseSeconds = 1.0;
constexpr double spectrumSeconds = 0.3;

const char* const linearLabel = "Frequency response";
const char* const harmonicLabel = "Harmonic distortion";
const char* const staticLabel = "Static curve";
const char* const stepLabel = "Step response";
const char* const spectrumLabel = "Output spectrum";

// The test tone at an absolute sample index, so its phase runs on unbroken across levels and
// segments that do not restart the run.
double tone(long long index, long long rate)
{
    return TestSignals::toneSample(index, ResponseSections::toneHz, rate);
}
} // namespace

ResponseMeasurement::ResponseMeasurement(std::unique_ptr<juce::AudioPluginInstance> instanceToMeasure,
                                         double sampleRate, Release releaseInstance)
    : instance(std::move(instanceToMeasure)), release(std::move(releaseInstance))
{
    measured.sampleRate = sampleRate;

    // The return comes before the final step is added, so the plan stays empty: finished() is true
    // at once and progress() reports 1.
    if (instance == nullptr)
    {
        const juce::String failure = "could not measure: no instance of the plug-in could be created";
        measured.linear.failure = measured.harmonics.failure = measured.dynamics.failure =
            measured.spectrum.failure = failure;
        return;
    }

    run = std::make_unique<ResponseRun>(*instance, sampleRate);
    measured.outputChannels = run->mainOutputs();
    // Zero main inputs marks an instrument: nothing can be fed in, so only the output spectrum is
    // planned.
    measured.instrument = run->mainInputs() == 0;

    if (measured.instrument)
    {
        const juce::String noInput = "no audio input: the output spectrum of the test note is shown instead";
        measured.linear.failure = measured.harmonics.failure = measured.dynamics.failure = noInput;
        planSpectrum();
    }
    else
    {
        measured.spectrum.failure = "an effect: its responses are shown instead";
        planLinear();
        planHarmonics();
        planStaticCurve();
        planStepResponse();
    }

    // The last step releases the instance as soon as every part has been read; its empty label
    // makes currentLabel() name no part.
    plan.push_back({"", [this]
                    {
                        finish();
                        return true;
                    }});
}

ResponseMeasurement::~ResponseMeasurement()
{
    // After the final plan step has run, finish() only resets empty pointers here, so release is
    // called at most once.
    finish();
}

bool ResponseMeasurement::step()
{
    if (!finished())
    {
        const auto started = juce::Time::getMillisecondCounterHiRes();

        // A run() that returns false stays current and is called again next time; only a completed
        // step advances stepsDone.
        if (plan[(size_t)stepsDone].run())
            ++stepsDone;

        // workSeconds adds up only the time spent inside steps, not the caller's time between
        // them.
        measured.workSeconds += (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    }

    return finished();
}

juce::String ResponseMeasurement::currentLabel() const
{
    return finished() ? juce::String() : juce::String(plan[(size_t)stepsDone].label);
}

void ResponseMeasurement::finish()
{
    // The run is reset before the instance is handed over, as the run was built on a reference to
    // that instance.
    run.reset();

    if (instance != nullptr && release)
        release(std::move(instance));

    // When no release function was given, the instance is destroyed here.
    instance.reset();
}

void ResponseMeasurement::restartIfUsed()
{
    // The run was prepared when it was made; preparing again only matters once it has processed.
    if (run->position() > 0)
        run->restart();
}

bool ResponseMeasurement::processTowards(long long position, const std::function<double(long long)>& signal,
                                         bool everyInput)
{
    // Stops at the target, so processing can pass it by at most part of one block.
    for (int block = 0; block < blocksPerStep && run->position() < position; ++block)
        run->processBlock(signal, everyInput);

    return run->position() >= position;
}

void ResponseMeasurement::addSegments(const char* label, long long length,
                                      std::function<double(long long)> signal, bool everyInput)
{
    // Each segment is one plan step. With 256-sample blocks a part of 20000 samples becomes
    // segments ending at 8192, 16384 and 20000.
    const long long perSegment = (long long)blocksPerSegment * ResponseRun::blockSize;

    for (long long from = 0; from < length; from += perSegment)
        plan.push_back({label, [this, from, until = std::min(length, from + perSegment), signal, everyInput,
                                begun = false]() mutable
                        {
                            // The first segment's lambda is called several times. begun keeps the
                            // restart to its first call, since a later restart would throw away
                            // the blocks it has already processed.
                            if (from == 0 && !begun)
                                restartIfUsed();

                            begun = true;
                            return processTowards(until, signal, everyInput);
                        }});
}

void ResponseMeasurement::planLinear()
{
    const auto settings = TestSignals::sweepFor(measured.sampleRate);
    // Shared between the playing and the reading step, which both need the same samples.
    auto sweep = std::make_shared<std::vector<double>>(TestSignals::makeSweep(settings));
    // Half a second of silence follows the sweep so the output's decay is recorded too. The signal
    // returns 0 past the sweep's end, and false feeds it into one input only.
    const int tail = (int)std::lround(sweepTailSeconds * measured.sampleRate);
    measured.linear.sweepStartHz = settings.startHz;
    measured.linear.sweepEndHz = settings.endHz;

    addSegments(
        linearLabel, (long long)sweep->size() + tail,
        [sweep](long long index) { return index < (long long)sweep->size() ? (*sweep)[(size_t)index] : 0.0; },
        false);
    plan.push_back({linearLabel, [this, sweep, tail]
                    {
                        // The latency is read when this step runs, after the sweep has been
                        // processed.
                        ResponseSections::readSweep(*run, *sweep, instance->getLatencySamples(), tail,
                                                    measured.linear);
                        return true;
                    }});
}

void ResponseMeasurement::planHarmonics()
{
    const auto rate = std::llround(measured.sampleRate);
    const long long settle = std::llround(harmonicSettleSeconds * measured.sampleRate);
    const int window = TestSignals::wholePeriodsLength(
        (int)std::llround(harmonicWindowSeconds * measured.sampleRate), ResponseSections::toneHz, rate);
    // Each level plays settle samples first, then window samples for readHarmonics to analyse.
    const long long segment = settle + window;

    // The levels are -60, -54, ... 0, eleven in all; each sum is a whole number, so the loop
    // reaches 0 exactly.
    for (double level = staticLowestDb; level <= 0.0; level += 6.0)
        measured.harmonics.levelsDb.push_back(level);

    // Copied so the signal lambda holds its own levels rather than a reference into measured.
    const auto levels = measured.harmonics.levelsDb;
    addSegments(
        harmonicLabel, segment * (long long)levels.size(),
        [levels, segment, rate](long long index)
        {
            // index / segment picks the level being played: with segment = 14400, index 30000
            // gives 2, the third level, -48 dBFS. The clamp holds the last level if a block runs
            // past the end.
            const auto level = std::min<size_t>((size_t)(index / segment), levels.size() - 1);
            return TestSignals::amplitudeOf(levels[level]) * tone(index, rate);
        },
        true);
    plan.push_back({harmonicLabel, [this, segment, settle, window]
                    {
                        ResponseSections::readHarmonics(*run, segment, settle, window, measured.harmonics);
                        return true;
                    }});
}

void ResponseMeasurement::planStaticCurve()
{
    const auto rate = std::llround(measured.sampleRate);
    // The signal reads the member staticAmplitude on every sample, so a level set by a step
    // applies from the next block on.
    const auto signal = [this, rate](long long index) { return staticAmplitude * tone(index, rate); };
    auto& dynamics = measured.dynamics;

    for (int i = 0; i < staticLevels; ++i)
    {
        dynamics.inputDb.push_back(staticLowestDb + i);
        // One plan step per level. start < 0 marks a level not yet begun, and the lambda stays
        // current until that level is recorded.
        plan.push_back({staticLabel, [this, i, signal, rate, start = -1LL]() mutable
                        {
                            auto& curve = measured.dynamics;

                            if (start < 0)
                            {
                                // Only the first level restarts the run and sizes one output curve
                                // per channel; later levels carry on from the state the previous
                                // level left.
                                if (i == 0)
                                {
                                    restartIfUsed();
                                    curve.channels.assign((size_t)run->mainOutputs(), {});
                                }

                                // The recording is cleared so the readings below see only this
                                // level's output.
                                run->clearRecording();
                                staticAmplitude = TestSignals::amplitudeOf(curve.inputDb[(size_t)i]);
                                start = run->position();
                            }

                            // At 48 kHz each level holds at least 14400 samples before it is
                            // judged. It compares the last 2400 samples with the 2400 before them
                            // and gives up after 96000.
                            if (!processTowards(start + std::llround(staticMinimumHoldSeconds * (double)rate),
                                                signal, true))
                                return false;

                            const long long read = std::llround(staticReadSeconds * (double)rate);
                            std::vector<double> now;
                            bool settled = true;

                            // One channel still moving is enough to keep the level playing.
                            for (const auto& channel : run->recording())
                            {
                                const auto* end = channel.data() + channel.size();
                                now.push_back(LevelTracking::levelDb(end - read, (long)read));
                                const double before = LevelTracking::levelDb(end - 2 * read, (long)read);
                                settled = settled && std::abs(now.back() - before) <= staticSettledWithinDb;
                            }

                            const bool tooLong = run->position() - start >=
                                                 std::llround(staticLongestHoldSeconds * (double)rate);

                            // Plays one more block, and the next call judges again; tooLong ends
                            // this after 2 s, and the level is then recorded as not settled.
                            if (!settled && !tooLong)
                            {
                                run->processBlock(signal, true);
                                return false;
                            }

                            // Only channels present both in the recording and in the curve list
                            // are recorded.
                            for (size_t k = 0; k < now.size() && k < curve.channels.size(); ++k)
                            {
                                curve.channels[k].outputDb.push_back(now[k]);
                                curve.channels[k].settled.push_back(settled);
                            }

                            // The first level whose output scan is invalid sets the failure text;
                            // later levels keep it.
                            if (!run->scan().valid() && curve.failure.isEmpty())
                                curve.failure = ResponseSections::outputFailure(*run);

                            return true;
                        }});
    }
}

void ResponseMeasurement::planStepResponse()
{
    const auto rate = std::llround(measured.sampleRate);
    // At 48 kHz: low until 14400, high until 38400, low again until 86400, so the recording holds
    // both the rise and the fall.
    const long long up = std::llround(stepLowSeconds * (double)rate);
    const long long down = up + std::llround(stepHighSeconds * (double)rate);
    const long long end = down + std::llround(stepReleaseSeconds * (double)rate);
    const double low = TestSignals::amplitudeOf(measured.dynamics.stepLowDb);
    const double high = TestSignals::amplitudeOf(measured.dynamics.stepHighDb);

    addSegments(
        stepLabel, end,
        [=](long long index) { return (index >= up && index < down ? high : low) * tone(index, rate); },
        true);
    plan.push_back({stepLabel, [this, up, down]
                    {
                        auto& dynamics = measured.dynamics;

                        // A failure already set by the static curve is kept. Otherwise the output
                        // is checked first, and with any failure the steps are not read.
                        if (dynamics.failure.isEmpty())
                            dynamics.failure = ResponseSections::outputFailure(*run);

                        if (dynamics.failure.isEmpty())
                            ResponseSections::readSteps(*run, up, down, dynamics);

                        return true;
                    }});
}

void ResponseMeasurement::planSpectrum()
{
    // 1 << order gives a power-of-two length for RealFft. The input stays silent, as an instrument
    // has none.
    const int length = 1 << RealFft::orderFor(std::lround(spectrumSeconds * measured.sampleRate));
    addSegments(
        spectrumLabel, length, [](long long) { return 0.0; }, false);
    plan.push_back({spectrumLabel, [this, length]
                    {
                        ResponseSections::readSpectrum(*run, length, measured.spectrum);
                        return true;
                    }});
}
