#pragma once

#include "analysis/CheckInstances.h"

#include <juce_core/juce_core.h>

#include <vector>

/** What the search for dropped defaults found: the parameters it compared and, for the first whose declared
    default never reached the plug-in, what it was set to and what the plug-in kept ("'Peak' set to 0 (its
    declared default) on a new instance, the plug-in kept 1: it saves the state it has at 1, and set to 0
    after a move to 1 it saves another"). */
struct DroppedDefaults
{
    int compared = 0; // kept parameters; 0 when the saved state could not tell (none, or not repeatable)
    int dropped = 0;
    juce::String first;
};

/** Whether a new instance takes the declared defaults the host sets, told by what the plug-in saves rather
    than by its edit controller, which may show the host's value while the processor never took it. A
    framework that keeps its own copy of every value, seeded from the declared default, and skips a change
    equal to that copy drops the host's first change to the default of a parameter the plug-in starts
    elsewhere: the host shows the default, the plug-in holds and plays its own start value.
    New instances are given every kept parameter at its declared default, each value delivered by a block of
    silence, and their processor states compared: with the parameters first moved to the far end of their
    range, a plug-in that takes every change saves the same state. When it does not, each parameter is moved
    alone (at most 32), and the first one whose state differs is named with the value the plug-in kept (the
    value its edit controller showed on a new instance, when a new instance set to it saves that state). A
    plug-in whose new instances do not save the same state for the same values is not judged. Runs in
    steps: the first comparison, then up to eight parameters a step. Message thread. */
class DroppedDefaultsSearch
{
public:
    static constexpr int steps = 5;

    explicit DroppedDefaultsSearch(const CheckInstances& instances);

    /** Runs the next step; steps after the search has ended do nothing. */
    void runStep();

    const DroppedDefaults& result() const { return found; }

private:
    void compareAll();
    void tryAlone(size_t index);
    juce::String describe(size_t index) const;

    const CheckInstances& instances;
    int stepsDone = 0;
    bool suspected = false;
    size_t parameters = 0;
    juce::MemoryBlock atDefaults; // the processor state of a new instance given every declared default
    DroppedDefaults found;
};
