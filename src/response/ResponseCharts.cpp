/*
 * Fills the Response tab's plots from a ResponseResult for one output channel. show clears every
 * plot and picks the layout: instrument results get the note spectrum, all others get the linear
 * and harmonic plots. The dynamics plots are filled in both layouts. Each part first sets default
 * axes, then either shows why it failed or fits its axes to the measured values with fittedAxis.
 * resized reads the layout flag that show stores, so show ends by calling it.
 */
#include "response/ResponseCharts.h"

#include "analysis/PlainNumber.h"
#include "look/LanguageTable.h"
#include "look/Palette.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Sits just above LevelTracking's floor of −200 dB, so floored levels count as silence.
constexpr double silenceDb = -199.0; // levels at or below this are silence or absence
constexpr juce::uint32 referenceColour = 0xff8a8a8a;

using Axis = ResponsePlot::Axis;
using Scale = ResponsePlot::Scale;

// A range that holds the values between `from` and `to` of the horizontal positions, widened by `margin`,
// rounded out to `step`, at least `minimumSpan` and at most `maximumSpan` (then kept from the top).
Axis fittedAxis(const std::vector<double>& x, const std::vector<double>& y, double from, double to,
                double margin, double step, double minimumSpan, double maximumSpan, const juce::String& unit)
{
    // Sentinels that any finite value replaces; if no point lies in [from, to], low stays above
    // high.
    double low = 1.0e300, high = -1.0e300;

    for (size_t i = 0; i < x.size() && i < y.size(); ++i)
        if (x[i] >= from && x[i] <= to && std::isfinite(y[i]))
        {
            low = std::min(low, y[i]);
            high = std::max(high, y[i]);
        }

    // With nothing to fit, the range is built around 0.
    if (low > high)
        low = high = 0.0;

    Axis axis;
    axis.unit = unit;
    axis.high = std::ceil((high + margin) / step) * step;
    axis.low = std::floor((low - margin) / step) * step;

    // Magnitude example (margin 3, step 6, minimum 24): values −1.2 to 0.4 give −6 to 6. That
    // spans 12, so the middle 0 gives low −12 and high −12 + 24 = 12.
    if (axis.high - axis.low < minimumSpan)
    {
        const double middle = std::round((axis.high + axis.low) / 2.0 / step) * step;
        axis.low = middle - std::ceil(minimumSpan / 2.0 / step) * step;
        axis.high = axis.low + std::ceil(minimumSpan / step) * step;
    }

    // Caps the span by raising the bottom, so the highest values stay in view.
    axis.low = std::max(axis.low, axis.high - maximumSpan);
    return axis;
}

Axis frequencyAxis(double rate)
{
    // From 10 Hz up to half the sample rate.
    return {10.0, rate / 2.0, Scale::logarithmic, "Hz", 0.0};
}

Axis levelAxis()
{
    return {-60.0, 0.0, Scale::linear, "dBFS", 12.0};
}

// A failure as shown: the invalid-sample one carries where the first invalid sample was, which stays as is.
juce::String shownFailure(const juce::String& failure)
{
    const juce::String invalid = "could not measure: the output held invalid samples";

    // Translates only the fixed prefix and appends the rest untranslated, so the sample position
    // is kept.
    if (failure.startsWith(invalid))
        return tr(invalid) + failure.substring(invalid.length());

    return tr(failure);
}

// Levels with silence and absence as gaps.
std::vector<double> levels(std::vector<double> values)
{
    // NaN breaks the curve there, and fittedAxis skips it because it is not finite.
    for (auto& value : values)
        if (value <= silenceDb)
            value = std::numeric_limits<double>::quiet_NaN();

    return values;
}

// Why a part shows nothing for this output channel, or empty when it has curves to show.
juce::String partFailure(const juce::String& failure, int channel, size_t channels)
{
    if (failure.isNotEmpty())
        return failure;

    // A channel number past the part's channel list gets its own message.
    return channel < (int)channels ? juce::String() : "could not measure: the plug-in has no such output";
}

juce::String outName(int channel)
{
    // Channels are counted from 0 but named from 1.
    return tr("Out") + " " + juce::String(channel + 1);
}
} // namespace

ResponseCharts::ResponseCharts()
    : magnitude(tr("Magnitude")), phase(tr("Phase")), groupDelay(tr("Group delay")),
      distortion(tr("THD and THD+N against level")), harmonics(tr("Harmonics at -6 dBFS")),
      staticCurve(tr("Static curve")), stepResponse(tr("Step response")),
      spectrum(tr("Output spectrum of the test note"))
{
    for (auto* plot :
         {&magnitude, &phase, &groupDelay, &distortion, &harmonics, &staticCurve, &stepResponse, &spectrum})
        addAndMakeVisible(plot);

    // The spectrum plot starts hidden and appears only in the instrument layout.
    spectrum.setVisible(false);
}

void ResponseCharts::showMessage(const juce::String& text)
{
    for (auto* plot :
         {&magnitude, &phase, &groupDelay, &distortion, &harmonics, &staticCurve, &stepResponse, &spectrum})
    {
        // Cleared first, so no curve from an earlier measurement shows behind the message.
        plot->clear();
        plot->setMessage(text);
    }
}

void ResponseCharts::show(const ResponseResult& result, int channel)
{
    for (auto* plot :
         {&magnitude, &phase, &groupDelay, &distortion, &harmonics, &staticCurve, &stepResponse, &spectrum})
        plot->clear();

    // Stored for resized, which lays the two layouts out differently.
    instrumentLayout = result.instrument;

    for (auto* plot : {&magnitude, &phase, &groupDelay, &distortion, &harmonics})
        plot->setVisible(!instrumentLayout);

    spectrum.setVisible(instrumentLayout);

    if (instrumentLayout)
        showSpectrum(result, channel);
    else
    {
        showLinear(result, channel);
        showHarmonics(result, channel);
    }

    // Dynamics are shown in both layouts.
    showDynamics(result, channel);
    // Re-lays out because the set of visible plots may have changed.
    resized();
}

void ResponseCharts::showLinear(const ResponseResult& result, int channel)
{
    const auto& linear = result.linear;
    auto failure = partFailure(linear.failure, channel, linear.channels.size());

    // The per-channel failure is read only after partFailure has confirmed the channel index is in
    // range.
    if (failure.isEmpty())
        failure = linear.channels[(size_t)channel].failure;

    for (auto* plot : {&magnitude, &phase, &groupDelay})
    {
        // Default axes so a plot showing a failure still has a frame.
        plot->setAxes(frequencyAxis(result.sampleRate), {-24.0, 6.0, Scale::linear, "dB", 0.0});

        if (failure.isNotEmpty())
        {
            plot->setMessage(shownFailure(failure));
            continue;
        }

        // Below the sweep's start and above its end the answer is extrapolated, so it is shaded.
        plot->addShade(1.0, linear.sweepStartHz);
        plot->addShade(linear.sweepEndHz, result.sampleRate);
    }

    if (failure.isNotEmpty())
        return;

    // From here on the channel exists and measured without failure.
    const auto& analysis = linear.channels[(size_t)channel].analysis;
    const auto& x = linear.frequencies;
    const double from = linear.sweepStartHz, to = linear.sweepEndHz;
    const auto frequencies = frequencyAxis(result.sampleRate);
    const auto name = outName(channel);
    const auto latency =
        tr(analysis.latencyAsReported ? "{n} samples (as reported)" : "{n} samples (measured)")
            .replace("{n}", juce::String(analysis.latencySamples));

    const auto magnitudeDb = levels(analysis.curve.magnitudeDb);
    // The fit uses only points between the sweep's start and end, so the shaded extrapolated parts
    // do not set the range.
    magnitude.setAxes(frequencies, fittedAxis(x, magnitudeDb, from, to, 3.0, 6.0, 24.0, 96.0, "dB"));
    magnitude.setCurves({{name, Palette::blue, x, magnitudeDb, false}});

    phase.setAxes(frequencies, fittedAxis(x, analysis.curve.phaseDegrees, from, to, 10.0, 90.0, 180.0, 3600.0,
                                          juce::String::fromUTF8("°")));
    phase.setCurves({{name, Palette::cyan, x, analysis.curve.phaseDegrees, false}});
    phase.setFigures(tr("latency taken out:") + " " + latency);

    std::vector<double> delayMs;

    for (const double samples : analysis.curve.groupDelaySamples)
        delayMs.push_back(samples * 1000.0 / result.sampleRate);

    // The delay range is fitted only between 50 Hz and 16 kHz, narrowed further by the sweep.
    // Delays outside that band are still drawn but do not widen the axis.
    groupDelay.setAxes(frequencies, fittedAxis(x, delayMs, std::max(from, 50.0), std::min(to, 16000.0), 0.1,
                                               0.5, 1.0, 1000.0, "ms"));
    groupDelay.setCurves({{name, Palette::purple, x, delayMs, false}});
    magnitude.setFigures(tr("latency") + " " + latency);
}

void ResponseCharts::showHarmonics(const ResponseResult& result, int channel)
{
    const auto& response = result.harmonics;
    distortion.setAxes(levelAxis(), {-120.0, 0.0, Scale::linear, "dB", 0.0});
    harmonics.setAxes({0.5, 9.5, Scale::categories, {}, 1.0}, {-160.0, 0.0, Scale::linear, "dBFS", 0.0});
    const auto failure = partFailure(response.failure, channel, response.channels.size());

    if (failure.isNotEmpty())
    {
        distortion.setMessage(shownFailure(failure));
        harmonics.setMessage(shownFailure(failure));
        return;
    }

    const auto& readings = response.channels[(size_t)channel];
    std::vector<double> thd, noise;

    for (const auto& reading : readings)
    {
        // Unmeasurable readings are pushed below silenceDb so that levels() turns them into gaps.
        thd.push_back(reading.measurable ? reading.thdDb : silenceDb - 1.0);
        noise.push_back(reading.measurable ? reading.thdNoiseDb : silenceDb - 1.0);
    }

    thd = levels(thd);
    noise = levels(noise);

    auto all = thd;
    all.insert(all.end(), noise.begin(), noise.end());
    // fittedAxis pairs x[i] with y[i], so the input levels are repeated to line up with THD
    // followed by THD+N.
    auto inputs = response.levelsDb;
    inputs.insert(inputs.end(), response.levelsDb.begin(), response.levelsDb.end());
    distortion.setAxes(levelAxis(), fittedAxis(inputs, all, -60.0, 0.0, 6.0, 20.0, 40.0, 200.0, "dB"));
    distortion.setCurves({{tr("THD"), Palette::blue, response.levelsDb, thd, false},
                          {tr("THD+N"), Palette::orange, response.levelsDb, noise, false}});

    // An exact match against barsLevelDb picks the reading whose harmonics become the bars.
    const auto at =
        std::find(response.levelsDb.begin(), response.levelsDb.end(), HarmonicResponse::barsLevelDb);

    if (at == response.levelsDb.end() || !readings[(size_t)(at - response.levelsDb.begin())].measurable)
    {
        harmonics.setMessage(tr("could not measure: no fundamental at -6 dBFS"));
        return;
    }

    const auto& bars = readings[(size_t)(at - response.levelsDb.begin())];
    std::vector<double> numbers, values;

    // Harmonic h is read from levelsDb[h − 1], so the first bar is h = 1 at x = 1.
    for (int h = 1; h <= HarmonicReading::harmonics; ++h)
    {
        numbers.push_back(h);
        values.push_back(bars.levelsDb[(size_t)h - 1]);
    }

    values = levels(values);
    harmonics.setAxes({0.5, 9.5, Scale::categories, {}, 1.0},
                      fittedAxis(numbers, values, 1.0, 9.0, 10.0, 20.0, 60.0, 180.0, "dBFS"));
    harmonics.setCurves({{outName(channel), Palette::green, numbers, values, false}});
    distortion.setFigures(tr("at -6 dBFS:") + " THD " + printedNumber("%.3g %%", bars.thdPercent) + " (" +
                          printedNumber("%.1f dB", bars.thdDb) + ")");
}

void ResponseCharts::showDynamics(const ResponseResult& result, int channel)
{
    const auto& dynamics = result.dynamics;
    // Default axes first, so a failure still leaves framed plots.
    staticCurve.setAxes(levelAxis(), levelAxis());
    stepResponse.setAxes({0.0, 1.8, Scale::linear, "s", 0.2}, {-50.0, 0.0, Scale::linear, "dBFS", 0.0});
    const auto failure = partFailure(dynamics.failure, channel, dynamics.channels.size());

    if (failure.isNotEmpty())
    {
        staticCurve.setMessage(shownFailure(failure));
        stepResponse.setMessage(shownFailure(failure));
        return;
    }

    const auto& measured = dynamics.channels[(size_t)channel];
    const auto outputDb = levels(measured.outputDb);
    const auto stepDb = levels(measured.stepDb);
    auto vertical = fittedAxis(dynamics.inputDb, outputDb, -60.0, 0.0, 0.0, 12.0, 60.0, 200.0, "dBFS");
    // Widened to at least −60 to 0 dBFS so the 1:1 reference line stays in view.
    vertical.low = std::min(vertical.low, -60.0);
    vertical.high = std::max(vertical.high, 0.0);
    staticCurve.setAxes(levelAxis(), vertical);
    staticCurve.setCurves({{tr("1:1"), referenceColour, {-60.0, 0.0}, {-60.0, 0.0}, true},
                           {outName(channel), Palette::blue, dynamics.inputDb, outputDb, false}});

    // Counts static-curve levels whose output had not settled.
    const auto unsettled = std::count(measured.settled.begin(), measured.settled.end(), false);

    if (unsettled > 0)
        staticCurve.setFigures(
            tr("{n} levels still moving after 2 s").replace("{n}", juce::String((int)unsettled)));

    std::vector<double> times, inputs;

    for (size_t i = 0; i < stepDb.size(); ++i)
    {
        // Point i lies i·stepPointSeconds into the step test. The input curve is rebuilt as
        // stepHighDb between the up and down times and stepLowDb elsewhere.
        const double t = (double)i * dynamics.stepPointSeconds;
        times.push_back(t);
        inputs.push_back(t >= dynamics.stepUpSeconds && t < dynamics.stepDownSeconds ? dynamics.stepHighDb
                                                                                     : dynamics.stepLowDb);
    }

    auto all = stepDb;
    all.insert(all.end(), inputs.begin(), inputs.end());
    // Times are repeated to pair with the output levels followed by the input levels.
    auto allTimes = times;
    allTimes.insert(allTimes.end(), times.begin(), times.end());
    // With no step points the time axis falls back to 1.8 s.
    const double end = times.empty() ? 1.8 : times.back();
    stepResponse.setAxes({0.0, end, Scale::linear, "s", 0.2},
                         fittedAxis(allTimes, all, 0.0, end, 3.0, 10.0, 30.0, 120.0, "dBFS"));
    stepResponse.setCurves({{tr("Input"), referenceColour, times, inputs, true},
                            {outName(channel), Palette::blue, times, stepDb, false}});

    // "none" when the gain did not move; an unsettled step prints a phrase instead of a time.
    const auto timing = [](const LevelTracking::StepTiming& step)
    {
        if (!step.changes)
            return tr("none");

        return step.settled ? printedNumber("%.1f ms", step.seconds * 1000.0) : tr("longer than the step");
    };

    // A single message replaces both times when neither attack nor release changed.
    stepResponse.setFigures(measured.attack.changes || measured.release.changes
                                ? tr("attack") + " " + timing(measured.attack) + "   " + tr("release") + " " +
                                      timing(measured.release)
                                : tr("no change of gain between -30 and -10 dBFS"));
}

void ResponseCharts::showSpectrum(const ResponseResult& result, int channel)
{
    const auto& measured = result.spectrum;
    spectrum.setAxes(frequencyAxis(result.sampleRate), {-120.0, 0.0, Scale::linear, "dBFS", 0.0});

    const auto failure = partFailure(measured.failure, channel, measured.channelsDb.size());

    if (failure.isNotEmpty())
    {
        spectrum.setMessage(shownFailure(failure));
        return;
    }

    const auto spectrumDb = levels(measured.channelsDb[(size_t)channel]);
    // The spectrum's range is fitted over the whole plotted band, 10 Hz to Nyquist.
    auto vertical = fittedAxis(measured.frequencies, spectrumDb, 10.0, result.sampleRate / 2.0, 6.0, 20.0,
                               60.0, 140.0, "dBFS");
    spectrum.setAxes(frequencyAxis(result.sampleRate), vertical);
    spectrum.setCurves({{outName(channel), Palette::blue, measured.frequencies, spectrumDb, false}});
    spectrum.setFigures(tr("the first {seconds} after the note-on")
                            .replace("{seconds}", printedNumber("%.2f s", measured.windowSeconds)));
}

void ResponseCharts::resized()
{
    auto area = getLocalBounds();
    const int gap = 6;
    // The top half, less half the gap, goes to the upper row. With height 406, the top row gets
    // 200, the gap takes 6, and 200 remain below.
    auto top = area.removeFromTop((area.getHeight() - gap) / 2);
    area.removeFromTop(gap);

    // Instrument layout: the spectrum over the whole top row, and the static curve and step
    // response sharing the bottom row.
    if (instrumentLayout)
    {
        spectrum.setBounds(top);
        const int half = (area.getWidth() - gap) / 2;
        staticCurve.setBounds(area.removeFromLeft(half));
        area.removeFromLeft(gap);
        stepResponse.setBounds(area);
        return;
    }

    // Three columns. Integer division leaves any remainder to the group-delay plot, which takes
    // what is left of the row.
    const int third = (top.getWidth() - 2 * gap) / 3;
    magnitude.setBounds(top.removeFromLeft(third));
    top.removeFromLeft(gap);
    phase.setBounds(top.removeFromLeft(third));
    top.removeFromLeft(gap);
    groupDelay.setBounds(top);

    // Four columns; the step response takes the rest of the row, including any rounding remainder.
    const int quarter = (area.getWidth() - 3 * gap) / 4;
    for (auto* plot : {&distortion, &harmonics, &staticCurve})
    {
        plot->setBounds(area.removeFromLeft(quarter));
        area.removeFromLeft(gap);
    }

    stepResponse.setBounds(area);
}
