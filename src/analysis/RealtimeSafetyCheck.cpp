/*
 * Measures whether processBlock allocates or takes blocking locks on one new instance. When the
 * allocator is not interposed, it returns a no-verdict result before creating anything. Otherwise
 * warm-up blocks run uncounted, counting is switched on, the counted blocks run, and the counts
 * are read before the run ends. The instance then goes back through letGo, and the counts pick a
 * warning or a pass.
 */
#include "analysis/RealtimeSafetyCheck.h"

#include "analysis/CheckRun.h"
#include "analysis/ExtraCheckTexts.h"

namespace
{
const char* const safetyName = "Real-time safety of processBlock";
constexpr int countedBlocks = 64;
constexpr int uncountedBlocks = 2; // JUCE's side sizes its lists of channel pointers in the first block

// Detail text for a result: callsOver(3, 64) gives " (3 calls over 64 blocks)".
juce::String callsOver(long calls, int blockCount)
{
    return " (" + juce::String(calls) + " calls over " + juce::String(blockCount) + " blocks)";
}
} // namespace

ExtraCheckResult checkRealtimeSafety(const CheckInstances& instances)
{
    if (!RealtimeCallCounter::isInterposed())
        return {safetyName,
                CheckKind::noVerdict,
                "not measured (the allocator is not interposed in this build)",
                {}};

    auto instance = instances.create();

    if (instance == nullptr)
        return ExtraCheckTexts::notRun(safetyName);

    // The inner scope ends the CheckRun before the instance is handed to letGo, so the counts are
    // copied out inside it.
    RealtimeCallCounts counts;
    {
        CheckRun run(*instance, false);
        const auto noise = noiseInput(0.1f, 41);
        run.processBlocks(noise, uncountedBlocks);
        // Counting starts only after the warm-up blocks, so their calls never reach the counts.
        run.countCalls(true);
        run.processBlocks(noise, countedBlocks);
        counts = run.calls();
    }

    instances.letGo(std::move(instance));

    if (counts.allocations > 0 && counts.blockingLocks > 0)
        return {safetyName, CheckKind::warning, "allocates in processBlock",
                callsOver(counts.allocations, countedBlocks) + "; takes blocking locks" +
                    callsOver(counts.blockingLocks, countedBlocks)};

    if (counts.allocations > 0)
        return {safetyName, CheckKind::warning, "allocates in processBlock",
                callsOver(counts.allocations, countedBlocks)};

    if (counts.blockingLocks > 0)
        return {safetyName, CheckKind::warning, "takes blocking locks in processBlock",
                callsOver(counts.blockingLocks, countedBlocks)};

    return {safetyName, CheckKind::passed, "no allocation and no blocking lock in processBlock",
            " (" + juce::String(countedBlocks) + " blocks)"};
}
