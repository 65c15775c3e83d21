#pragma once
#include <chrono>
#include <thread>

/** The engine's clock in milliseconds: monotonic, with nanosecond resolution (JUCE's high-resolution counter
    only resolves microseconds on Linux, too coarse for the plug-in's share of a short block). Never allocates
    or locks; any thread. Only differences of its values mean anything. */
inline double engineClockMs() noexcept
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

/** Sleeps until the engine's clock reads deadlineMs (at once when it has passed); the thread wakes as late as
    the system's timers make it, tens of microseconds on Linux. Not for a sound device's audio thread. */
inline void sleepUntilEngineClockMs(double deadlineMs)
{
    using namespace std::chrono;
    std::this_thread::sleep_until(steady_clock::time_point(
        duration_cast<steady_clock::duration>(duration<double, std::milli>(deadlineMs))));
}
