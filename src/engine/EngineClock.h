#pragma once
#include <chrono>

/** The engine's clock in milliseconds: monotonic, with nanosecond resolution (JUCE's high-resolution counter
    only resolves microseconds on Linux, too coarse for the plug-in's share of a short block). Never allocates
    or locks; any thread. Only differences of its values mean anything. */
inline double engineClockMs() noexcept
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}
