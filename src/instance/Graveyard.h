#pragma once
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace kv
{
/** One released plug-in instance waiting for its deletion. */
struct GraveyardEntry
{
    double releasedAtMs = 0.0; // high-resolution millisecond counter when the instance was handed over
    std::shared_ptr<juce::AudioPluginInstance> instance; // the last owner (plain deleting deleter)
};

/** Deletes released plug-in instances on the message thread, some seconds (deletionDelayMs) after their last
   owner let go.

    Plug-ins do not always cope with being destroyed while another instance, their editor or a message they
    posted is still on its way; the delay lets all of that settle first. Every instance in the program reaches
    this class through the deleter of makeSharedInstance. Message thread only: the list has no lock. */
class Graveyard : private juce::Timer
{
public:
    static constexpr double deletionDelayMs = 4000.0;
    static constexpr int tickMs = 500;

    /** The one graveyard of the process, made on first use and never destroyed. */
    static Graveyard& get();

    /** Takes ownership of a released instance (null is ignored). */
    void add(juce::AudioPluginInstance* instance);

    /** Appends the instance with the current time and starts the timer if it is not running. */
    void addEntry(std::shared_ptr<juce::AudioPluginInstance> instance);

    /** Shut-down: stops the timer and moves the waiting instances into a holder that is never freed, so that
        neither their destructors nor the unloading of their modules ever run. */
    void abandonAll();

    using juce::Timer::isTimerRunning;

private:
    Graveyard() = default;
    void timerCallback() override;

    std::vector<GraveyardEntry> entries;
};
} // namespace kv
