/*
 * Tests memory reading two ways: parseSmapsRollup on fixed smaps_rollup text, and
 * readProcessMemory on this live process before and after a 64 MB allocation is touched. Values
 * are in megabytes of 1024 kB.
 */
#include "platform/ProcessMemory.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
// Text to parse and the two values expected from it, in MB.
struct SmapsCase
{
    const char* name;
    const char* text;
    double privateMb;
    double workingSetMb;
};

// The expected values follow privateMb = (Private_Clean + Private_Dirty + Swap) / 1024 and
// workingSetMb = Rss / 1024. In the first case, (1024 + 3072 + 1024) / 1024 = 5.0 and 10240 / 1024
// = 10.0; with no Swap line, (1024 + 1024) / 1024 = 2.0.
const SmapsCase smapsCases[] = {
    {"all counters",
     "55d1c8a00000-7ffd5a3f4000 ---p 00000000 00:00 0                          [rollup]\n"
     "Rss:               10240 kB\n"
     "Pss:                8000 kB\n"
     "Pss_Anon:           4000 kB\n"
     "Shared_Clean:       2048 kB\n"
     "Shared_Dirty:          0 kB\n"
     "Private_Clean:      1024 kB\n"
     "Private_Dirty:      3072 kB\n"
     "Referenced:        10240 kB\n"
     "Anonymous:          4096 kB\n"
     "Swap:               1024 kB\n"
     "SwapPss:            1024 kB\n"
     "Locked:                0 kB\n",
     5.0, 10.0},
    // SwapPss and Pss_Anon must not be mistaken for Swap and Pss, nor Shared_* for Private_*.
    {"look-alike names only", "Pss: 4096 kB\nSwapPss: 2048 kB\nShared_Dirty: 1024 kB\n", 0.0, 0.0},
    {"fractions of a megabyte", "Rss: 512 kB\nPrivate_Dirty: 256 kB\n", 0.25, 0.5},
    {"no swap line", "Rss: 2048 kB\nPrivate_Clean: 1024 kB\nPrivate_Dirty: 1024 kB\n", 2.0, 2.0},
    {"empty text", "", 0.0, 0.0},
    {"not smaps at all", "hello\nRss is big\n", 0.0, 0.0},
};

TEST(PlatformProcessMemory, ParsesSmapsRollupText)
{
    for (const auto& c : smapsCases)
    {
        SCOPED_TRACE(c.name);
        // Text without the expected keys, including empty text, yields zeros and does not fail.
        const auto memory = parseSmapsRollup(c.text);
        EXPECT_DOUBLE_EQ(memory.privateMb, c.privateMb);
        EXPECT_DOUBLE_EQ(memory.workingSetMb, c.workingSetMb);
    }
}

TEST(PlatformProcessMemory, GrowsByATouchedAllocation)
{
    // megabyte is 1 << 20 bytes, so the block below holds 64 MiB.
    constexpr size_t megabyte = 1 << 20;
    constexpr double allocatedMb = 64.0;

    const auto before = readProcessMemory();
    ASSERT_GT(before.privateMb, 0.0);
    ASSERT_GT(before.workingSetMb, 0.0);

    // Writing into every page makes it resident and private to this process; the volatile writes cannot be
    // optimised away together with the otherwise unused block.
    std::vector<char> block(static_cast<size_t>(allocatedMb) * megabyte);
    volatile char* bytes = block.data();
    // One write every 4096 bytes, one per 4 KiB page.
    for (size_t i = 0; i < block.size(); i += 4096)
        bytes[i] = 1;

    const auto after = readProcessMemory();
    // The 8 MB tolerance absorbs other allocations and rounding between the two readings.
    EXPECT_NEAR(after.privateMb - before.privateMb, allocatedMb, 8.0);
    EXPECT_NEAR(after.workingSetMb - before.workingSetMb, allocatedMb, 8.0);
}
} // namespace
