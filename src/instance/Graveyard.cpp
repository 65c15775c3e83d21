#include "instance/Graveyard.h"

#include "platform/MessageThreadCheck.h"

namespace kv
{
Graveyard& Graveyard::get()
{
    // Never destroyed: instances still waiting at exit must not be deleted by a static destructor.
    static auto* graveyard = new Graveyard();
    return *graveyard;
}

void Graveyard::add(juce::AudioPluginInstance* instance)
{
    if (instance != nullptr)
        addEntry(std::shared_ptr<juce::AudioPluginInstance>(instance));
}

void Graveyard::addEntry(std::shared_ptr<juce::AudioPluginInstance> instance)
{
    MessageThreadCheck::require("Graveyard::addEntry");

    if (instance == nullptr)
        return;

    entries.push_back({juce::Time::getMillisecondCounterHiRes(), std::move(instance)});

    if (!isTimerRunning())
        startTimer(tickMs);
}

void Graveyard::abandonAll()
{
    stopTimer();

    // Kept reachable so that leak checkers do not count them; the holder itself is never freed.
    static auto* neverFreed = new std::vector<GraveyardEntry>();

    for (auto& entry : entries)
        neverFreed->push_back(std::move(entry));

    entries.clear();
}

void Graveyard::timerCallback()
{
    const auto now = juce::Time::getMillisecondCounterHiRes();
    std::vector<GraveyardEntry> due;
    std::vector<GraveyardEntry> waiting;

    for (auto& entry : entries)
        (now - entry.releasedAtMs > deletionDelayMs ? due : waiting).push_back(std::move(entry));

    // The list is settled before any destructor runs: a plug-in that releases another instance or runs the
    // message loop while it is destroyed then finds a consistent list.
    entries = std::move(waiting);

    if (entries.empty())
        stopTimer();

    for (auto& entry : due)
        entry.instance.reset(); // deletes the instance, in order of release
}
} // namespace kv
