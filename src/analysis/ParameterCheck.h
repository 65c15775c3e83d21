#pragma once

#include "analysis/CheckInstances.h"
#include "analysis/CheckRun.h"
#include "analysis/DroppedDefaults.h"
#include "analysis/ExtraCheckResult.h"
#include "analysis/PluginParameters.h"

#include <memory>
#include <vector>

/** The parameter check, run in steps on one instance of its own: every automatable parameter at its minimum,
    its maximum and three seeded random values (one parameter at a time, the others at their defaults), every
    parameter at once at the same five kinds of values, and every parameter swept from 0 to 1 with a change at
    every block, all while processing quiet noise. After each one-at-a-time case the plug-in's own value (read
    from its edit controller) must show the value set, unless it had that value already: a plug-in that keeps
    its old value has dropped the host's change. A plug-in whose edit controller shows the host's value while
    its processor keeps another is found by what it saves (DroppedDefaultsSearch). After a case that gave
    invalid output the instance is replaced, so that one fault does not spoil the cases after it. Message
    thread. */
class ParameterCheck
{
public:
    explicit ParameterCheck(const CheckInstances& instances);
    ~ParameterCheck();

    ParameterCheck(const ParameterCheck&) = delete;
    ParameterCheck& operator=(const ParameterCheck&) = delete;

    /** The parameters the extra checks set and compare: the automatable ones, except read-only parameters the
        plug-in writes itself (meters, such as a gain reduction; a VST3 plug-in's read-only parameters have a
        meter category). */
    static std::vector<juce::AudioProcessorParameter*>
    automatableParameters(const juce::AudioProcessor& processor);

    /** One parameter (index among the automatable ones) at min, max and three random values. */
    void oneAtATime(int index);
    /** Every automatable parameter at once: all at min, all at max, three sets of random values. */
    void allAtOnce();
    /** One parameter swept from 0 to 1 over 16 blocks. */
    void sweep(int index);
    /** The next step of the search for declared defaults that new instances do not take. */
    void defaults() { droppedDefaults.runStep(); }

    /** The verdicts: one-at-a-time, all-at-once, sweep and whether the changes reached the plug-in, or a
       single row when the check could not run or the plug-in has no automatable parameter. */
    std::vector<ExtraCheckResult> results() const;

private:
    struct Tally
    {
        const char* name;
        int cases = 0;
        int failed = 0;
        juce::String firstFailure; // where and with which values
    };

    bool ensureInstance();
    void replaceInstance();
    // Processes noise for `blocks` blocks, calling `beforeBlock` before each; then resets every parameter.
    // `afterBlocks` runs once the blocks are processed, before the parameters go back to their defaults.
    void runCase(Tally& tally, const juce::String& what, const std::function<void(int block)>& beforeBlock,
                 int blocks, const std::function<void()>& afterBlocks = {});
    // Counts a change of a parameter the plug-in had at `before` to `value`; a failure when it kept `before`.
    void checkApplied(const PluginParameter& parameter, float value, double before);
    ExtraCheckResult verdict(const Tally& tally) const;
    ExtraCheckResult appliedVerdict() const;

    const CheckInstances& instances;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<CheckRun> run;
    std::vector<juce::AudioProcessorParameter*> parameters;
    std::unique_ptr<PluginParameters> ownValues;
    CheckRun::Input noise;
    bool couldNotCreate = false;
    Tally single{"Parameters one at a time (min, max, 3 random)", 0, 0, {}};
    Tally together{"All parameters at once", 0, 0, {}};
    Tally swept{"Parameter sweep (a change every block)", 0, 0, {}};
    Tally applied{"Parameter changes reach the plug-in", 0, 0, {}};
    DroppedDefaultsSearch droppedDefaults{instances};
};
