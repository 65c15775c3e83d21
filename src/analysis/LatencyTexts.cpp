/*
 * Formats a LatencyResult as a translated label and as an English log line, both carrying the
 * measured, peak and reported sample counts and the detail.
 */
#include "analysis/LatencyTexts.h"

#include "analysis/PlainNumber.h"
#include "look/LanguageTable.h"

#include <algorithm>

double latencyMilliseconds(int samples, double sampleRate)
{
    // A rate of 0 or below counts as 1, so there is no division by zero; 480 samples at 48000 Hz
    // give 10 ms.
    return samples * 1000.0 / std::max(sampleRate, 1.0);
}

juce::String latencyLabelText(const LatencyResult& result, int reportedSamples, double sampleRate)
{
    if (!result.ok)
        return tr("latency not measured:") + " " + result.detail;

    return tr("measured") + " " + juce::String(result.measuredSamples) + " " + tr("samples") + " (" +
           juce::String(latencyMilliseconds(result.measuredSamples, sampleRate), 2) + " ms) " +
           tr("at the first -20 dB point, peak at") + " " + juce::String(result.peakSamples) + "   |   " +
           tr("reported") + " " + juce::String(reportedSamples) + "   |   " + result.detail;
}

juce::String latencyLogText(const LatencyResult& result, int reportedSamples, double sampleRate,
                            int blockSize)
{
    // Only fixed English words, without tr, so the log reads the same in any interface language.
    const auto outcome = result.ok ? "measured " + juce::String(result.measuredSamples) +
                                         " smp (first point 20 dB below the peak), peak at " +
                                         juce::String(result.peakSamples) + " smp"
                                   : juce::String("not measured");

    return outcome + " | reported " + juce::String(reportedSamples) + " smp | " + result.detail + " | " +
           plainNumber(sampleRate) + " Hz " + juce::String(blockSize) + " smp";
}
