#pragma once

#include "analysis/CheckInstances.h"
#include "analysis/CheckRun.h"
#include "analysis/ExtraCheckResult.h"
#include "analysis/SlicedCheck.h"

#include <memory>
#include <vector>

/** Destroys an instance that has processed for real (not through the program's deferred release), then runs
    the noise test on an instance created after that: finds plug-ins whose destructor frees state that later
    instances still use. Message thread. */
ExtraCheckResult checkDestroyThenCreate(const CheckInstances& instances);

/** Two instances alive at once, processed block by block in turn with different noise, must each give the
    output that an instance alone gives for its noise (within 1e-6). When they differ, a third run alone tells
    whether an instance alone repeats its own output; if it does not, only validity is checked and the verdict
    says so. Runs in slices of a few blocks: first each noise alone on a new instance, then both instances
    together, then (only when needed) the third run alone. Message thread. */
class TwoInstancesRun : public SlicedCheck
{
public:
    /** Blocks of one instance in one slice. */
    static constexpr int sliceBlocks = 8;

    explicit TwoInstancesRun(const CheckInstances& instances);
    ~TwoInstancesRun() override;

    TwoInstancesRun(const TwoInstancesRun&) = delete;
    TwoInstancesRun& operator=(const TwoInstancesRun&) = delete;

    /** The number of slices the check takes (the same for every plug-in). */
    static int slices();

    void processSlice() override;
    ExtraCheckResult result() const override;

private:
    enum class Stage
    {
        aloneFirst,
        aloneSecond,
        together,
        aloneAgain,
        done
    };

    // Creates the instances of the current stage and prepares them; false when one could not be created.
    bool startStage();
    void finishStage();
    // The failed or "not compared" verdict for two instances whose output differs from their output alone.
    ExtraCheckResult differenceVerdict(bool aloneRepeats) const;
    void releaseAll();

    const CheckInstances& instances;
    Stage stage = Stage::aloneFirst;
    std::unique_ptr<juce::AudioPluginInstance> alone, a, b;
    std::unique_ptr<CheckRun> aloneRun, runA, runB;
    CheckRun::Input aloneInput, inputA, inputB;
    std::vector<float> aloneFirst, aloneSecond;
    ExtraCheckResult verdict;
};
