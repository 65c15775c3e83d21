/*
 * Runs the block-size invariance check one step at a time. The constructor orders the analysis'
 * block sizes with the repeated size first. Step 0 replays that size on a new instance to learn
 * whether the plug-in repeats itself. Later steps collect a whole recording per block size,
 * reusing the analysis' run when it is long enough and playing it again otherwise. The last step
 * groups the recordings by agreement and writes the verdict. The flags repeats and couldNotCreate
 * carry what earlier steps learned to later ones, and recordings is indexed like
 * outputs.blockSizes.
 */
#include "analysis/BlockSizeInvarianceCheck.h"

#include "analysis/CheckRun.h"
#include "analysis/ExactlyEqual.h"
#include "analysis/ExtraCheckTexts.h"
#include "analysis/NoiseTest.h"
#include "analysis/PlainNumber.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace
{
const char* const invarianceName = "Block-size invariance";

// Only a result from a fresh instance, with its ok flag set and something recorded, takes part.
// Any other counts as giving no valid output.
bool comparable(const ProbeResult& result)
{
    return result.onFresh && result.ok && !result.output.empty();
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
    // The recording starts after the latency, so the first block ends at the block size (held in
    // value) less the latency, and the later of the two runs' ends is used. For example, blocks of
    // 512 with a latency of 64 end at frame 448.
    const auto firstBlockEnd =
        std::max(juce::roundToInt(a.value) - a.latencySamples, juce::roundToInt(b.value) - b.latencySamples);
    // Both must hold: the first difference lies within that first block, and the last one falls
    // before the middle of the recording.
    return first % noiseTestRecordedFrames < firstBlockEnd &&
           lastDifferingFrame(a, b, tolerance) < noiseTestRecordedFrames / 2;
}

// " (first at sample 12 after the latency, channel 2: 0.01 vs 0.02; the last difference at sample 255 of
// 8192)": the last one shows how far into the stream the difference reaches.
juce::String describeAt(const ProbeResult& a, const ProbeResult& b, long index, double tolerance)
{
    // Recordings hold whole channels one after another, so the quotient is the channel and the
    // remainder is the frame.
    const auto channel = index / noiseTestRecordedFrames;
    return " (first at sample " + juce::String(index % noiseTestRecordedFrames) +
           " after the latency, channel " + juce::String(channel + 1) + ": " +
           sampleText(a.output[(size_t)index]) + " vs " + sampleText(b.output[(size_t)index]) +
           "; the last difference at sample " + juce::String(lastDifferingFrame(a, b, tolerance)) + " of " +
           juce::String(noiseTestRecordedFrames) + ")";
}

// The first `frames` frames of every channel of a recording.
std::vector<float> firstFramesOf(const ProbeResult& result, int frames)
{
    std::vector<float> first;

    // Each channel must hold at least `frames` frames; repeat checks recordedFrames before calling
    // this.
    for (int k = 0; k < result.outputChannels; ++k)
    {
        const auto channel = result.output.begin() + (long)k * result.recordedFrames;
        first.insert(first.end(), channel, channel + frames);
    }

    return first;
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
    : instances(instancesToUse), outputs(analysisOutputs), recordings(analysisOutputs.blockSizes.size()),
      verdict(ExtraCheckTexts::notRun(invarianceName))
{
    // The repeated size is inserted at the front and every other size at the back, so the others
    // keep the analysis' order. For example, sizes 64, 256, 1024 at indices 0, 1, 2 give the order
    // 1, 0, 2.
    for (size_t i = 0; i < outputs.blockSizes.size(); ++i)
        order.insert(juce::roundToInt(outputs.blockSizes[i].value) == repeatedBlockSize ? order.begin()
                                                                                        : order.end(),
                     i);
}

const ProbeResult* BlockSizeInvarianceRun::analysedAtRepeatedSize() const
{
    // Null when the analysis did not play the repeated size. Step 0 then goes to record, which
    // stops at once because repeats is still false, and compare gives no verdict.
    if (order.empty() || juce::roundToInt(outputs.blockSizes[order[0]].value) != repeatedBlockSize)
        return nullptr;

    return &outputs.blockSizes[order[0]];
}

void BlockSizeInvarianceRun::runStep()
{
    // There is one step per block size and then one comparison, as stepsFor counts; calls beyond
    // those do nothing.
    const auto step = (size_t)stepsDone++;

    if (step == 0 && analysedAtRepeatedSize() != nullptr)
        repeat(order[0]);
    else if (step < order.size())
        record(order[step]);
    else if (step == order.size())
        compare();
}

std::optional<ProbeResult> BlockSizeInvarianceRun::playOnNewInstance(int blockSize)
{
    auto instance = instances.create();
    // Once any creation fails, the flag stays set: later steps record nothing, and compare keeps
    // the not-run verdict unless too few sizes were valid.
    couldNotCreate = couldNotCreate || instance == nullptr;

    if (instance == nullptr)
        return std::nullopt;

    auto result = runNoiseTest(*instance, CheckRun::sampleRate, blockSize, NoiseTestLength::wholeRecording);
    instances.letGo(std::move(instance));
    // value carries the block size, as in the analysis' results, so that compare and the verdict
    // text read it back the same way.
    result.value = blockSize;
    result.onFresh = true;
    return result;
}

void BlockSizeInvarianceRun::repeat(size_t index)
{
    const auto& analysed = outputs.blockSizes[index];

    if (!comparable(analysed))
        return;

    auto again = playOnNewInstance(repeatedBlockSize);

    if (!again || !again->ok || again->recordedFrames < analysed.recordedFrames)
        return;

    // Only the analysis' frames are compared, since the new run may have recorded more.
    double largest = 0.0;
    repeats = firstDifference(firstFramesOf(*again, analysed.recordedFrames), analysed.output, tolerance,
                              largest) < 0;

    // When the repeat agrees, its whole recording stands in for the analysis' possibly shorter one
    // at this size.
    if (repeats)
        recordings[index] = std::move(*again);
}

void BlockSizeInvarianceRun::record(size_t index)
{
    const auto& analysed = outputs.blockSizes[index];

    if (!repeats || couldNotCreate || !comparable(analysed))
        return;

    // An analysis run that already covers the whole recording is reused as it is. A shorter one is
    // played again at its block size on a new instance.
    if (analysed.recordedFrames >= noiseTestRecordedFrames)
        recordings[index] = analysed;
    else if (auto whole = playOnNewInstance(juce::roundToInt(analysed.value)))
        recordings[index] = std::move(*whole);
}

void BlockSizeInvarianceRun::compare()
{
    const auto* analysed = analysedAtRepeatedSize();
    // The repeat's recording sets the expected length. Recordings left empty, short, or with
    // another channel count are dropped from the comparison.
    const auto* repeated = repeats ? &recordings[order[0]] : nullptr;
    std::vector<const ProbeResult*> compared;

    if (repeated != nullptr)
        for (const auto& recording : recordings)
            if (comparable(recording) && recording.recordedFrames == noiseTestRecordedFrames &&
                recording.output.size() == repeated->output.size())
                compared.push_back(&recording);

    // This counts the analysis' own results, not the recordings, so plug-ins that do not repeat
    // themselves are still judged on having enough valid sizes.
    const auto fewComparable =
        std::count_if(outputs.blockSizes.begin(), outputs.blockSizes.end(), comparable) < 2;

    if (analysed == nullptr || !comparable(*analysed) || fewComparable || (repeats && compared.size() < 2))
    {
        verdict = {
            invarianceName, CheckKind::noVerdict, "not judged: too few block sizes gave valid output", {}};
        return;
    }

    if (couldNotCreate)
        return;

    // A plug-in whose output changes between instances cannot be judged by comparison, so it
    // passes, and the verdict says it was not compared.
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

    // Each recording joins the first group whose first member it agrees with, or else starts a new
    // group. largest tracks only agreeing pairs, so 0 means every agreement was bit-exact. For
    // example, indices 0, 1, 2 at 64, 256, 1024 where only 64 differs give the groups {64} and
    // {256, 1024}.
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

    // max_element returns the first of equally large groups, so on a tie the group formed first is
    // the reference.
    const auto reference = std::max_element(groups.begin(), groups.end(),
                                            [](const auto& a, const auto& b) { return a.size() < b.size(); });
    std::vector<const ProbeResult*> others;

    for (const auto& group : groups)
        if (&group != &*reference)
            others.insert(others.end(), group.begin(), group.end());

    // Sorted by block size, so the smallest differing size is the one described.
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
                        // Each differing size is judged on its own first difference from the
                        // reference's first member. A single difference that runs past the start
                        // makes the verdict a failure instead of a warning.
                        const auto first = firstDifference(other->output, usual.output, tolerance, unused);
                        return differsOnlyAtTheStart(*other, usual, first, tolerance);
                    });
    // The detail names every differing size and every reference size, then the first and last
    // differences of the smallest differing size.
    verdict = {invarianceName, atTheStart ? CheckKind::warning : CheckKind::failed,
               atTheStart ? "the output depends on the block size only at the start after activation"
                          : "the output depends on the block size",
               ": at " + sizesOf(others) + " samples it differs from the output at " + sizesOf(*reference) +
                   " samples" + describeAt(odd, usual, index, tolerance)};
}
