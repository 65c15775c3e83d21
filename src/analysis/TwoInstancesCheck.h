#pragma once

#include "analysis/CheckInstances.h"
#include "analysis/CheckRun.h"
#include "analysis/ExtraCheckResult.h"
#include "analysis/SteppedCheck.h"

#include <memory>
#include <optional>
#include <vector>

/** Two instances alive at once, processed block by block in turn with different noise, must each give the
    output that an instance alone gives for its noise (within 1e-6). When they differ, a third run alone tells
    whether an instance alone repeats its own output; if it does not, only validity is checked and the verdict
    says so. If it does, the check plays again in the orders that tell the causes apart before it blames
    anything: the second instance created only after the first was prepared, the second instance processing
    first, and a lone instance in a new process of the program (where the program can start one). The verdict
    names the cause those show: state the instances share while they process, a set-up an instance keeps from
    its creation instead of its own preparation, or otherwise the order of creating and preparing.

    Runs in steps of a few blocks: each noise alone on a new instance, both instances together, then only
   when needed the third run alone, the two other orders and the new process (waited for in short steps).
   Message thread. */
class TwoInstancesRun : public SteppedCheck
{
public:
    /** Blocks of one instance in one step. */
    static constexpr int stepBlocks = 8;
    /** The new process is waited for this long in each of its steps. */
    static constexpr int newProcessWaitMs = 100;
    static constexpr int newProcessSteps = 40;

    explicit TwoInstancesRun(const CheckInstances& instances);
    ~TwoInstancesRun() override;

    TwoInstancesRun(const TwoInstancesRun&) = delete;
    TwoInstancesRun& operator=(const TwoInstancesRun&) = delete;

    /** The number of steps the check takes (the same for every plug-in). */
    static int steps();

    void runStep() override;
    ExtraCheckResult result() const override;

private:
    enum class Stage
    {
        aloneFirst,
        aloneSecond,
        together,
        aloneAgain,
        preparedInTurn, // the second instance created after the first was prepared
        secondFirst,    // both created, then prepared; the second instance processes first
        newProcess,
        done
    };

    // Where an instance of a pair first differs from its noise alone (-1 where it does not).
    struct PairOutcome
    {
        bool ran = false;
        long firstDiffers = -1, secondDiffers = -1;
        juce::String where; // " in instance n (first at ...)" for the first instance that differs

        bool differs() const { return firstDiffers >= 0 || secondDiffers >= 0; }
        bool onlySecondDiffers() const { return ran && firstDiffers < 0 && secondDiffers >= 0; }
    };

    static bool isPair(Stage stage);
    // Creates the instances of the current stage and prepares them; false when one could not be created.
    bool startStage();
    void processBlocks();
    void finishStage();
    void finishPair();
    void waitForNewProcess();
    void finish(const ExtraCheckResult& verdict);
    PairOutcome compareWithAlone() const;
    // The verdict once the orders have been played: the cause they point to.
    ExtraCheckResult causeVerdict() const;
    void releaseAll();

    const CheckInstances& instances;
    Stage stage = Stage::aloneFirst;
    std::unique_ptr<juce::AudioPluginInstance> alone, a, b;
    std::unique_ptr<CheckRun> aloneRun, runA, runB;
    CheckRun::Input aloneInput, inputA, inputB;
    std::vector<float> aloneFirst, aloneSecond;
    PairOutcome together, preparedInTurn, secondFirst;
    std::unique_ptr<NewProcessRun> newProcessRun;
    int newProcessWaits = 0;
    std::optional<juce::String> newProcessFinding; // what the lone instance in a new process did
    ExtraCheckResult verdict;
};
