#include "analysis/DryPassThroughCheck.h"

#include "analysis/ExactlyEqual.h"
#include "analysis/PlainNumber.h"

namespace
{
const char* const dryName = "Dry pass-through";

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

        return parts.joinIntoString(" and ");
    }
};

bool judged(const ProbeResult& result)
{
    return result.ok && !result.bypassed && !result.output.empty();
}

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
    const auto* byRate = judgedAt(outputs.sampleRates, outputs.blockSizeRate);
    const auto* byBlockSize = judgedAt(outputs.blockSizes, outputs.rateBlockSize);

    if (byRate == nullptr || byBlockSize == nullptr ||
        byRate->passesInputThrough == byBlockSize->passesInputThrough)
        return {};

    return "; at " + plainNumber(outputs.blockSizeRate) + " Hz and " + juce::String(outputs.rateBlockSize) +
           " samples, the same set-up, one fresh instance passed the input through and another processed it";
}
} // namespace

ExtraCheckResult checkDryPassThrough(const AnalysisOutputs& outputs)
{
    if (!outputs.isEffect)
        return {dryName, CheckKind::noVerdict, "not judged: the plug-in takes no audio input", {}};

    SetUps through, processing;

    for (const auto& result : outputs.blockSizes)
        if (judged(result))
            (result.passesInputThrough ? through : processing).blockSizes.add(plainNumber(result.value));

    for (const auto& result : outputs.sampleRates)
        if (judged(result))
            (result.passesInputThrough ? through : processing).rates.add(plainNumber(result.value));

    if (through.empty() && processing.empty())
        return {dryName, CheckKind::noVerdict, "not judged: no tested set-up gave valid output", {}};

    if (through.empty())
        return {dryName, CheckKind::passed, "the output is not the unchanged input",
                " (at every tested set-up)"};

    if (processing.empty())
        return {dryName, CheckKind::warning, "the output equals the input exactly at the default settings",
                " (to the last bit, at every tested block size and sample rate that gave valid output)"};

    return {dryName, CheckKind::failed, "passes the input through unchanged",
            " at " + through.describe() + "; processes at " + processing.describe() +
                sameSetUpDisagreement(outputs)};
}
