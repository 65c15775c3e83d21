#pragma once
#include "engine/PluginCall.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <vector>

/** Rendering threads that a plug-in kept inside processBlock when the engine stopped them, each with the call
   it is in (the plug-in, the buffers, the lock). Nothing of them is freed while the thread runs: a thread
   that comes back finds all it touches, then ends; its thread object and call are deleted afterwards on the
   message thread, the plug-in then going wherever its last owner sends it. A thread that never comes back
   keeps them until the process ends. A thread is never cancelled: cancelling a thread that is in foreign code
   either aborts the process or leaves it running over freed memory.

    One per process, never destroyed. Message thread only. */
class AbandonedRunners : private juce::Timer
{
public:
    static constexpr int checkIntervalMs = 500;

    static AbandonedRunners& get();

    void add(std::unique_ptr<juce::Thread> thread, std::shared_ptr<PluginCall> call);

    /** Threads handed over that have not been seen to end yet. */
    int waiting() const { return (int)entries.size(); }

private:
    struct Entry
    {
        std::unique_ptr<juce::Thread> thread;
        std::shared_ptr<PluginCall> call;
    };

    AbandonedRunners() = default;
    void timerCallback() override;

    std::vector<Entry> entries;
};
