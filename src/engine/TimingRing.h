#pragma once
#include "engine/TimingSample.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

/** The durations of the last `capacity` rendered blocks, written by the rendering thread and drained by the
   message thread without a lock.

    Each slot holds both durations of one block in one atomic word, so a sample never mixes two blocks. The
   writer announces the block it is about to write (`started`), writes the slot, then publishes it
   (`written`). When the writer laps the reader, it overwrites slots the reader has not copied yet: the drain
   then gives only the samples that no write can have touched during its copy and counts the others as lost.
 */
class TimingRing
{
public:
    static constexpr int capacity = 16384;

    /** Rendering thread only. Never waits, never allocates. */
    void push(float processBlockMicros, float callbackMicros) noexcept
    {
        const auto count = written.load(std::memory_order_relaxed);
        started.store(count + 1, std::memory_order_relaxed);
        // Orders the announcement before the slot's store: a reader that sees the new slot value also sees
        // that this block was started.
        std::atomic_thread_fence(std::memory_order_release);
        slots[(size_t)(count % capacity)].store(pack(processBlockMicros, callbackMicros),
                                                std::memory_order_relaxed);
        written.store(count + 1, std::memory_order_release);
    }

    /** Replaces out with the samples written since the last drain, oldest first, and returns how many of
        them were lost to the writer lapping the reader. One reader thread only. */
    std::int64_t drain(std::vector<TimingSample>& out)
    {
        out.clear();
        const auto end = written.load(std::memory_order_acquire);
        auto start = std::max(readCount, end - capacity);
        out.reserve((size_t)(end - start));
        for (auto i = start; i < end; ++i)
            out.push_back(unpack(slots[(size_t)(i % capacity)].load(std::memory_order_relaxed)));

        // Every block the writer had started by now may have overwritten the slot of the block `capacity`
        // before it: those copies are dropped.
        std::atomic_thread_fence(std::memory_order_acquire);
        const auto firstIntact = started.load(std::memory_order_relaxed) - capacity;
        if (firstIntact > start)
        {
            const auto overwritten = std::min(firstIntact, end) - start;
            out.erase(out.begin(), out.begin() + (std::ptrdiff_t)overwritten);
            start += overwritten;
        }

        const auto lost = start - readCount;
        readCount = end;
        return lost;
    }

private:
    static std::uint64_t pack(float first, float second) noexcept
    {
        std::uint32_t a = 0, b = 0;
        std::memcpy(&a, &first, sizeof a);
        std::memcpy(&b, &second, sizeof b);
        return (std::uint64_t)a << 32 | b;
    }

    static TimingSample unpack(std::uint64_t word) noexcept
    {
        const auto a = (std::uint32_t)(word >> 32), b = (std::uint32_t)word;
        TimingSample sample;
        std::memcpy(&sample.processBlockMicros, &a, sizeof a);
        std::memcpy(&sample.callbackMicros, &b, sizeof b);
        return sample;
    }

    std::array<std::atomic<std::uint64_t>, capacity> slots{};
    std::atomic<std::int64_t> started{0}, written{0};
    std::int64_t readCount = 0; // reader only
};
