#pragma once

#include "analysis/CheckInstances.h"
#include "analysis/CheckRun.h"
#include "analysis/ExtraCheckResult.h"
#include "analysis/SlicedCheck.h"

#include <memory>
#include <vector>

/** Saves the state of an instance whose automatable parameters were set to seeded random values
    (getStateInformation) and restores it into a new instance (setStateInformation): every parameter value
    must come back (within 1e-5 normalised) and, both freshly prepared, the two must give the same output for
    the same noise (within 1e-6). The verdict says whether the outputs were bit-exact and whether the plug-in
    repeats its own output (deterministic); one that does not is compared by its parameter values only.
    Runs in slices, as preparing a plug-in or restoring its state may take long: creating both and settling
    the values, saving and restoring with the comparison of the values, preparing both, the saved one's
    output, the restored one's output, the saved one's output again.
    Message thread. */
class StateCheckRun : public SlicedCheck
{
public:
    static constexpr int slices = 6;

    explicit StateCheckRun(const CheckInstances& instances);
    ~StateCheckRun() override;

    StateCheckRun(const StateCheckRun&) = delete;
    StateCheckRun& operator=(const StateCheckRun&) = delete;

    void processSlice() override;
    ExtraCheckResult result() const override;

private:
    // Creates both instances and lets the saved one take its random values; false when one is missing.
    bool createAndSettle();
    // Saves and restores; true when every value came back (otherwise the verdict is set).
    bool saveAndRestore();
    ExtraCheckResult outputVerdict() const;
    void releaseAll();

    const CheckInstances& instances;
    int slicesDone = 0;
    bool finished = false;
    std::unique_ptr<juce::AudioPluginInstance> saved, restored;
    std::unique_ptr<CheckRun> savedRun, restoredRun;
    std::vector<float> savedOutput, restoredOutput, savedAgain;
    ExtraCheckResult verdict;
};
