#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

/** A lone instance of the plug-in playing noise in a new process of the program, started at once; the child
    is ended when the object goes. Message thread. */
class NewProcessRun
{
public:
    virtual ~NewProcessRun() = default;

    /** Waits up to `timeoutMs` for the run to end; true once it has, with `output` then holding what the
        instance played (as CheckRun records it), or empty when the run failed. */
    virtual bool wait(int timeoutMs, std::vector<float>& output) = 0;
};

/** Where the extra checks get their own instances of the plug-in and where they give them back. Message
    thread. */
struct CheckInstances
{
    /** A new instance of the plug-in, or nullptr when it cannot be created. */
    std::function<std::unique_ptr<juce::AudioPluginInstance>()> create;

    /** Takes an instance a check has finished with (the program defers its destruction); when empty the
        instance is deleted at once. */
    std::function<void(std::unique_ptr<juce::AudioPluginInstance>)> release;

    /** Starts a lone instance in a new process playing `blocks` blocks of noiseInput(0.1, seed) as a CheckRun
        plays them; empty (or returning nullptr) where the program cannot start one. */
    std::function<std::unique_ptr<NewProcessRun>(juce::int64 seed, int blocks)> playAloneInNewProcess;

    void letGo(std::unique_ptr<juce::AudioPluginInstance> instance) const
    {
        if (instance != nullptr && release)
            release(std::move(instance));
    }
};
