#pragma once
#include "engine/TimingSample.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

/** The durations of the last 16384 rendered blocks, written by the rendering thread and drained by the
   message thread without a lock: the writer fills both slots, then publishes the count with a release store;
   the reader reads the count first. When the writer laps the reader, the oldest samples are lost. */
class TimingRing
{
public:
    static constexpr int capacity = 16384;

    /** Rendering thread only. */
    void push(float processBlockMicros, float callbackMicros) noexcept
    {
        const auto count = writeCount.load(std::memory_order_relaxed);
        const auto slot = (size_t)(count % capacity);
        processMicrosSlots[slot] = processBlockMicros;
        callbackMicrosSlots[slot] = callbackMicros;
        writeCount.store(count + 1, std::memory_order_release);
    }

    /** Replaces out with the samples written since the last drain, oldest first. One reader thread only. */
    void drain(std::vector<TimingSample>& out)
    {
        out.clear();
        const auto end = writeCount.load(std::memory_order_acquire);
        auto start = readCount;
        if (start < end - capacity)
            start = end - capacity;
        out.reserve((size_t)(end - start));
        for (auto i = start; i < end; ++i)
        {
            const auto slot = (size_t)(i % capacity);
            out.push_back({processMicrosSlots[slot], callbackMicrosSlots[slot]});
        }
        readCount = end;
    }

    std::int64_t written() const noexcept { return writeCount.load(std::memory_order_acquire); }

private:
    std::array<float, capacity> processMicrosSlots{};
    std::array<float, capacity> callbackMicrosSlots{};
    std::atomic<std::int64_t> writeCount{0};
    std::int64_t readCount = 0; // reader only
};
