#pragma once
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

/** Everything a rendering thread touches while it is inside the plug-in's processBlock: the engine's lock
    (held for the whole block), the plug-in and the buffers it processes. The engine uses one at a time. When
   a plug-in does not return in time, the engine leaves the call to its thread (see AbandonedRunners) and
   takes a fresh one, so that nothing the thread can still touch is freed and the message thread never waits
   for the lock that thread holds.

    The rendering thread brackets processBlock with enter() and leave(); the message thread may take a call in
    progress away with abandon(). Exactly one of leave() and abandon() succeeds for each call. */
struct PluginCall
{
    PluginCall() { midiBuffer.ensureSize(1024); } // a block holds at most a few test notes

    juce::CriticalSection lock;
    std::shared_ptr<juce::AudioPluginInstance> plugin;
    juce::AudioBuffer<float> workBuffer;
    juce::MidiBuffer midiBuffer;

    /** Rendering thread, right before processBlock. */
    void enter(double nowMs) noexcept
    {
        enteredAtMs.store(nowMs, std::memory_order_relaxed);
        phase.store(inside, std::memory_order_release);
    }

    /** Rendering thread, right after processBlock: false when the call was abandoned meanwhile; the thread
       must then touch nothing but this call and its own thread object. */
    bool leave() noexcept
    {
        auto expected = inside;
        return phase.compare_exchange_strong(expected, outside, std::memory_order_acq_rel);
    }

    /** Message thread: takes the call away from a thread that is inside processBlock now; false when no
       thread is. */
    bool abandon() noexcept
    {
        auto expected = inside;
        return phase.compare_exchange_strong(expected, abandoned, std::memory_order_acq_rel);
    }

    /** When the last call entered processBlock, on the engine's clock. */
    double enteredAt() const noexcept { return enteredAtMs.load(std::memory_order_relaxed); }

private:
    enum Phase
    {
        outside,
        inside,
        abandoned
    };

    std::atomic<Phase> phase{outside};
    std::atomic<double> enteredAtMs{0.0};
};
