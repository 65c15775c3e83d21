#include "engine/AbandonedRunners.h"

AbandonedRunners& AbandonedRunners::get()
{
    // Never destroyed: threads still inside a plug-in at exit must find their call where they left it.
    static auto* runners = new AbandonedRunners();
    return *runners;
}

void AbandonedRunners::add(std::unique_ptr<juce::Thread> thread, std::shared_ptr<PluginCall> call)
{
    JUCE_ASSERT_MESSAGE_THREAD

    entries.push_back({std::move(thread), std::move(call)});
    if (!isTimerRunning())
        startTimer(checkIntervalMs);
}

void AbandonedRunners::timerCallback()
{
    std::vector<Entry> ended;
    for (auto it = entries.begin(); it != entries.end();)
    {
        if (it->thread->isThreadRunning())
            ++it;
        else
        {
            ended.push_back(std::move(*it));
            it = entries.erase(it);
        }
    }

    if (entries.empty())
        stopTimer();

    for (auto& entry : ended)
    {
        // The thread left the call by unlocking it: taking the lock once orders everything it did before the
        // deletion.
        {
            const juce::ScopedLock returned(entry.call->lock);
        }
        entry.thread.reset();
        entry.call.reset();
    }
}
