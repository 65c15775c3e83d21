/*
 * Collects one line per fault from a finished probe: failed sample-rate and block-size results,
 * then a failed re-prepare and a failed 64-bit test. Each line is prefixed with the test it came
 * from.
 */
#include "automation/ProbeFaults.h"

#include "analysis/PlainNumber.h"
#include "analysis/PluginProbe.h"

juce::StringArray probeFaults(const PluginProbe& probe)
{
    juce::StringArray faults;

    for (const auto& r : probe.rateResults)
        if (!r.ok)
            faults.add(plainNumber(r.value) + " Hz: " + r.text);

    for (const auto& r : probe.blockSizeResults)
        if (!r.ok)
            faults.add("block " + juce::String(juce::roundToInt(r.value)) + ": " + r.text);

    if (probe.reprepareRan && !probe.reprepareOk)
        faults.add("re-prepare: " + probe.reprepareText);

    // A 64-bit fault needs the plug-in to report double precision and the test to have run.
    if (probe.reportsDoublePrecision && probe.doubleTested && !probe.doubleOk)
        faults.add("64 bit: " + probe.doubleText);

    return faults;
}
