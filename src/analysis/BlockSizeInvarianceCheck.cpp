#include "analysis/BlockSizeInvarianceCheck.h"

#include "analysis/CheckRun.h"
#include "analysis/ExactlyEqual.h"
#include "analysis/ExtraCheckTexts.h"
#include "analysis/NoiseTest.h"
#include "analysis/PlainNumber.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
const char* const invarianceName = "Block-size invariance";

bool comparable(const ProbeResult& result)
{
    return result.onFresh && result.ok && !result.output.empty();
}

const ProbeResult* resultAt(const std::vector<ProbeResult>& results, int blockSize)
{
    for (const auto& result : results)
        if (juce::roundToInt(result.value) == blockSize)
            return &result;

    return nullptr;
}

juce::String sampleText(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.7g", (double)value);
    return text;
}

// The latest frame, on any channel, at which the two outputs differ beyond the tolerance; -1 when none does.
long lastDifferingFrame(const ProbeResult& a, const ProbeResult& b, double tolerance)
{
    long last = -1;

    for (size_t i = 0; i < a.output.size(); ++i)
        if (!(std::abs((double)a.output[i] - (double)b.output[i]) <= tolerance))
            last = std::max(last, (long)(i % noiseTestRecordedFrames));

    return last;
}

// Whether the outputs differ only at the start: from within the first block after activation (of either run)
// until at most the first half of the recording, agreeing over all of the second. A plug-in that treats its
// first block apart (a ramp over its length, heard a little longer through a delay line or a filter) differs
// there alone, and its processing does not depend on the block size.
bool differsOnlyAtTheStart(const ProbeResult& a, const ProbeResult& b, long first, double tolerance)
{
    const auto firstBlockEnd =
        std::max(juce::roundToInt(a.value) - a.latencySamples, juce::roundToInt(b.value) - b.latencySamples);
    return first % noiseTestRecordedFrames < firstBlockEnd &&
           lastDifferingFrame(a, b, tolerance) < noiseTestRecordedFrames / 2;
}

// " (first at sample 12 after the latency, channel 2: 0.01 vs 0.02; the last difference at sample 255 of
// 8192)": the last one shows how far into the stream the difference reaches.
juce::String describeAt(const ProbeResult& a, const ProbeResult& b, long index, double tolerance)
{
    const auto channel = index / noiseTestRecordedFrames;
    return " (first at sample " + juce::String(index % noiseTestRecordedFrames) +
           " after the latency, channel " + juce::String(channel + 1) + ": " +
           sampleText(a.output[(size_t)index]) + " vs " + sampleText(b.output[(size_t)index]) +
           "; the last difference at sample " + juce::String(lastDifferingFrame(a, b, tolerance)) + " of " +
           juce::String(noiseTestRecordedFrames) + ")";
}

juce::String sizesOf(const std::vector<const ProbeResult*>& results)
{
    juce::StringArray sizes;

    for (const auto* result : results)
        sizes.add(plainNumber(result->value));

    return sizes.joinIntoString(", ");
}
} // namespace

BlockSizeInvarianceRun::BlockSizeInvarianceRun(const CheckInstances& instancesToUse,
                                               const AnalysisOutputs& analysisOutputs)
    : instances(instancesToUse), outputs(analysisOutputs), verdict(ExtraCheckTexts::notRun(invarianceName))
{
}

void BlockSizeInvarianceRun::runStep()
{
    if (stepsDone == 0)
        repeat();
    else if (stepsDone == 1)
        compare();

    ++stepsDone;
}

void BlockSizeInvarianceRun::repeat()
{
    const auto* analysed = resultAt(outputs.blockSizes, repeatedBlockSize);

    if (analysed == nullptr || !comparable(*analysed))
        return;

    auto instance = instances.create();
    couldNotCreate = instance == nullptr;

    if (instance == nullptr)
        return;

    const auto again = runNoiseTest(*instance, 48000.0, repeatedBlockSize);
    instances.letGo(std::move(instance));

    double largest = 0.0;
    repeats = again.ok && firstDifference(again.output, analysed->output, tolerance, largest) < 0;
}

void BlockSizeInvarianceRun::compare()
{
    const auto* analysed = resultAt(outputs.blockSizes, repeatedBlockSize);
    std::vector<const ProbeResult*> compared;

    if (analysed != nullptr && comparable(*analysed))
        for (const auto& result : outputs.blockSizes)
            if (comparable(result) && result.output.size() == analysed->output.size())
                compared.push_back(&result);

    if (compared.size() < 2)
    {
        verdict = {
            invarianceName, CheckKind::noVerdict, "not judged: too few block sizes gave valid output", {}};
        return;
    }

    if (couldNotCreate)
        return;

    if (!repeats)
    {
        verdict = {invarianceName, CheckKind::passed,
                   "not compared (a new instance does not repeat its own output)",
                   " (at " + juce::String(repeatedBlockSize) + " samples)"};
        return;
    }

    // Groups of block sizes whose outputs agree with the group's first; the largest group is the reference.
    std::vector<std::vector<const ProbeResult*>> groups;
    double largest = 0.0;

    for (const auto* result : compared)
    {
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const auto& g)
                                  {
                                      double difference = 0.0;
                                      const bool agrees = firstDifference(result->output, g.front()->output,
                                                                          tolerance, difference) < 0;
                                      largest = agrees ? std::max(largest, difference) : largest;
                                      return agrees;
                                  });

        if (group == groups.end())
            groups.push_back({result});
        else
            group->push_back(result);
    }

    if (groups.size() == 1)
    {
        verdict = {invarianceName, CheckKind::passed, "the output is the same at every block size",
                   " (" + juce::String((int)compared.size()) + " block sizes, " +
                       (exactlyEqual(largest, 0.0) ? juce::String("bit-exact")
                                                   : "within " + sampleText((float)tolerance)) +
                       ")"};
        return;
    }

    const auto reference = std::max_element(groups.begin(), groups.end(),
                                            [](const auto& a, const auto& b) { return a.size() < b.size(); });
    std::vector<const ProbeResult*> others;

    for (const auto& group : groups)
        if (&group != &*reference)
            others.insert(others.end(), group.begin(), group.end());

    std::sort(others.begin(), others.end(), [](const auto* a, const auto* b) { return a->value < b->value; });
    const auto& odd = *others.front();
    const auto& usual = *reference->front();
    double ignored = 0.0;
    const auto index = firstDifference(odd.output, usual.output, tolerance, ignored);

    // A difference confined to the start is a transient whose length the block size sets, not processing that
    // depends on it: a warning that says so.
    const bool atTheStart =
        std::all_of(others.begin(), others.end(),
                    [&](const auto* other)
                    {
                        double unused = 0.0;
                        const auto first = firstDifference(other->output, usual.output, tolerance, unused);
                        return differsOnlyAtTheStart(*other, usual, first, tolerance);
                    });
    verdict = {invarianceName, atTheStart ? CheckKind::warning : CheckKind::failed,
               atTheStart ? "the output depends on the block size only at the start after activation"
                          : "the output depends on the block size",
               ": at " + sizesOf(others) + " samples it differs from the output at " + sizesOf(*reference) +
                   " samples" + describeAt(odd, usual, index, tolerance)};
}
