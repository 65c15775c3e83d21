#include "engine/TimingRing.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

TEST(EngineTimingRing, KeepsTheLast16384BlocksOldestFirstAndCountsTheRestAsLost)
{
    TimingRing ring;
    std::vector<TimingSample> drained;
    for (int i = 0; i < 20000; ++i)
        ring.push((float)i, (float)(i + 1));
    EXPECT_EQ(ring.drain(drained), 20000 - 16384);
    ASSERT_EQ(drained.size(), 16384u);
    for (size_t i = 0; i < drained.size(); ++i)
    {
        ASSERT_EQ(drained[i].processBlockMicros, (float)(20000 - 16384 + i));
        ASSERT_EQ(drained[i].callbackMicros, (float)(20000 - 16384 + i + 1));
    }
    for (int i = 0; i < 3; ++i)
        ring.push(-1.0f, (float)i);
    EXPECT_EQ(ring.drain(drained), 0);
    ASSERT_EQ(drained.size(), 3u);
    EXPECT_EQ(drained[2].callbackMicros, 2.0f);
    EXPECT_EQ(ring.drain(drained), 0);
    EXPECT_TRUE(drained.empty());
}

// A writer that never waits laps the reader again and again while it copies. Block n is pushed as (n, -n), so
// every drained sample tells which block it came from: each drain must give consecutive blocks, both times of
// one block, starting right after the previous drain's last block plus what it reports lost; nothing may be
// lost or given twice in total. Run under ThreadSanitizer by scripts/sanitize.
TEST(EngineTimingRing, ADrainUnderLapsGivesOnlyIntactConsecutiveBlocksAndCountsTheLost)
{
    constexpr int blocks = 3000000; // floats hold every whole number up to 2^24 exactly
    TimingRing ring;
    std::atomic<bool> writing{true};
    std::thread writer(
        [&]
        {
            for (int n = 1; n <= blocks; ++n)
            {
                ring.push((float)n, (float)-n);
                if (n % 100000 == 0)
                    std::this_thread::yield();
            }
            writing = false;
        });

    std::vector<TimingSample> drained;
    std::int64_t lastBlock = 0, received = 0, lost = 0, drainsWithLoss = 0, drainsWithoutLoss = 0;
    for (int round = 0;; ++round)
    {
        const auto finished = !writing.load();
        const auto lostNow = ring.drain(drained);
        ASSERT_GE(lostNow, 0);
        (lostNow > 0 ? drainsWithLoss : drainsWithoutLoss)++;
        lost += lostNow;
        for (size_t i = 0; i < drained.size(); ++i)
        {
            const auto expected = lastBlock + lostNow + 1 + (std::int64_t)i;
            ASSERT_EQ(drained[i].processBlockMicros, (float)expected) << "drain " << round << " sample " << i;
            ASSERT_EQ(drained[i].callbackMicros, (float)-expected) << "drain " << round << " sample " << i;
        }
        if (!drained.empty())
            lastBlock = (std::int64_t)drained.back().processBlockMicros;
        else
            lastBlock += lostNow;
        received += (std::int64_t)drained.size();
        if (finished)
            break;
        if (round % 3 == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(round % 7 == 0 ? 2000 : 50));
    }
    writer.join();

    EXPECT_EQ(received + lost, blocks);
    EXPECT_EQ(lastBlock, blocks);
    EXPECT_GT(drainsWithLoss, 0) << "the writer never lapped the reader";
    EXPECT_GT(received, 0);
}
