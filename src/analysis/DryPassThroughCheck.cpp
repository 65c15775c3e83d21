/*
 * Sorts each judged block-size and sample-rate case of the analysis into one of three groups by
 * how its output stands to its input: bit-exact, within 1e-6, or processed. The verdict is then
 * picked from which of those groups are empty. Each group keeps its tested values as text, with
 * block sizes and rates held apart, so the detail can name them. The largest within-rounding
 * difference is tracked across all cases. A failure also gets a note when the one set-up both
 * lists share was judged differently by its two fresh instances.
 */
#include "analysis/DryPassThroughCheck.h"

#include "analysis/ExactlyEqual.h"
#include "analysis/PlainNumber.h"

namespace
{
const char* const dryName = "Dry pass-through";

// The tested values of one group, with block sizes and rates kept apart so that describe can put
// the right unit after each list.
struct SetUps
{
    juce::StringArray blockSizes, rates;

    bool empty() const { return blockSizes.isEmpty() && rates.isEmpty(); }

    // "256 and 512 samples and 44100 Hz"
    juce::String describe() const
    {
        juce::StringArray parts;

        if (!blockSizes.isEmpty())
            parts.add(blockSizes.joinIntoString(", ") + " samples");

        if (!rates.isEmpty())
            parts.add(rates.joinIntoString(", ") + " Hz");

        // Values are joined with ", ", so {256, 512} and {44100} give "256, 512 samples and 44100
        // Hz". With only one list filled there is no " and ".
        return parts.joinIntoString(" and ");
    }
};

// A case counts only when it ran without failure, with the bypass off, and gave output. Every
// other case is left out of all three groups.
bool judged(const ProbeResult& result)
{
    return result.ok && !result.bypassed && !result.output.empty();
}

// How a judged case's output stands to its input. Within float rounding: no sample differs by more than
// 1e-6 (-120 dB; the noise is at 0.1), as a filter that does nothing but round its sums gives.
enum class Through
{
    exactly,
    withinRounding,
    processed
};

constexpr double roundingTolerance = 1.0e-6;

Through throughOf(const ProbeResult& result)
{
    if (result.passesInputThrough)
        return Through::exactly;

    // A negative largest difference fails the first test, so such a case falls to processed. For
    // example, 4e-7 is within rounding, while 2e-6 is processed.
    if (result.largestInputDifference >= 0.0 && result.largestInputDifference <= roundingTolerance)
        return Through::withinRounding;

    return Through::processed;
}

// Returns the first judged case whose tested value is bit-equal to `value`, or null. An unjudged
// case at that value is skipped rather than returned.
const ProbeResult* judgedAt(const std::vector<ProbeResult>& results, double value)
{
    for (const auto& result : results)
        if (exactlyEqual(result.value, value) && judged(result))
            return &result;

    return nullptr;
}

// The set-up that is both a block-size case and a sample-rate case, when its two fresh instances disagreed:
// what an instance does then depends on more than its own set-up.
juce::String sameSetUpDisagreement(const AnalysisOutputs& outputs)
{
    // The rate of the block-size runs is looked up among the rate cases, and the block size of the
    // rate runs among the block-size cases, which picks the one set-up both lists tested.
    const auto* byRate = judgedAt(outputs.sampleRates, outputs.blockSizeRate);
    const auto* byBlockSize = judgedAt(outputs.blockSizes, outputs.rateBlockSize);

    // Only a split between processed and not processed counts. One exact case and one within
    // rounding both pass the input through, so they give no note.
    if (byRate == nullptr || byBlockSize == nullptr ||
        (throughOf(*byRate) == Through::processed) == (throughOf(*byBlockSize) == Through::processed))
        return {};

    return "; at " + plainNumber(outputs.blockSizeRate) + " Hz and " + juce::String(outputs.rateBlockSize) +
           " samples, the same set-up, one fresh instance passed the input through and another processed it";
}
} // namespace

ExtraCheckResult checkDryPassThrough(const AnalysisOutputs& outputs)
{
    if (!outputs.isEffect)
        return {dryName, CheckKind::noVerdict, "not judged: the plug-in takes no audio input", {}};

    SetUps exactly, rounded, processing;
    double largestRounding = 0.0;

    // `list` is a member pointer selecting the block-size or rate list of whichever group the case
    // lands in, so one lambda serves both loops. Each judged case lands in exactly one group.
    const auto sort = [&](const ProbeResult& result, juce::StringArray SetUps::*list)
    {
        const auto through = throughOf(result);
        auto& setUps = through == Through::exactly     ? exactly
                       : through == Through::processed ? processing
                                                       : rounded;
        (setUps.*list).add(plainNumber(result.value));

        if (through == Through::withinRounding)
            largestRounding = std::max(largestRounding, result.largestInputDifference);
    };

    for (const auto& result : outputs.blockSizes)
        if (judged(result))
            sort(result, &SetUps::blockSizes);

    for (const auto& result : outputs.sampleRates)
        if (judged(result))
            sort(result, &SetUps::rates);

    if (exactly.empty() && rounded.empty() && processing.empty())
        return {dryName, CheckKind::noVerdict, "not judged: no tested set-up gave valid output", {}};

    // Only processed cases remain: the plug-in did something at every set-up that gave valid
    // output.
    if (exactly.empty() && rounded.empty())
        return {dryName, CheckKind::passed, "the output is not the unchanged input",
                " (at every tested set-up)"};

    // Rounding everywhere and exact nowhere: the plug-in computes something at every set-up, if nothing
    // audible; no warning, the detail says how close.
    if (exactly.empty() && processing.empty())
        return {dryName, CheckKind::passed, "the output is not the unchanged input",
                " (at every tested set-up; within float rounding of it at every one, at most " +
                    plainNumber(largestRounding) + " apart)"};

    const auto roundingText = "within float rounding of it at " + rounded.describe() + " (at most " +
                              plainNumber(largestRounding) + " apart)";

    // From here on at least one case was exact or within rounding. Each branch below relies on the
    // earlier ones having ruled out their combinations, so their order matters.
    if (processing.empty() && rounded.empty())
        return {dryName, CheckKind::warning, "the output equals the input exactly at the default settings",
                " (to the last bit, at every tested block size and sample rate that gave valid output)"};

    if (processing.empty())
        return {dryName, CheckKind::warning,
                "the output equals the input at the default settings, exactly or within float rounding",
                " (to the last bit at " + exactly.describe() + "; " + roundingText + ")"};

    // Some cases within rounding, none exact, and some processed: the plug-in stops processing in
    // some set-ups, which is a failure.
    if (exactly.empty())
        return {dryName, CheckKind::failed, "passes the input through within float rounding",
                " at " + rounded.describe() + " (at most " + plainNumber(largestRounding) +
                    " apart); processes at " + processing.describe() + sameSetUpDisagreement(outputs)};

    // Exact somewhere and processed somewhere. The rounding part is added only when some cases
    // also fell within rounding.
    return {dryName, CheckKind::failed, "passes the input through unchanged",
            " at " + exactly.describe() + (rounded.empty() ? juce::String() : "; " + roundingText) +
                "; processes at " + processing.describe() + sameSetUpDisagreement(outputs)};
}
