#pragma once
#include <algorithm>
#include <array>
#include <atomic>

/** Peak hold of four columns of 64 channels: source ports, VST IN ports, VST OUT ports, device outputs. The
    rendering thread only raises a meter (a plain store after a comparison, it is the only writer that
   raises); the message thread reads and resets it with an exchange. */
class PeakMeters
{
public:
    static constexpr int numKinds = 4;
    static constexpr int numChannels = 64;

    /** Rendering thread; kind 0..3, channel 0..63. */
    void raise(int kind, int channel, float peak) noexcept
    {
        auto& meter = meters[(size_t)kind][(size_t)channel];
        if (peak > meter.load(std::memory_order_relaxed))
            meter.store(peak, std::memory_order_relaxed);
    }

    /** The peak since the last call, and resets it; kinds beyond 2 read the device outputs, channels outside
        0..63 give 0. Message thread. */
    float take(int kind, int channel) noexcept
    {
        if (channel < 0 || channel >= numChannels)
            return 0.0f;
        const auto column = (size_t)std::clamp(kind, 0, numKinds - 1);
        return meters[column][(size_t)channel].exchange(0.0f);
    }

private:
    std::array<std::array<std::atomic<float>, numChannels>, numKinds> meters{};
};
