#pragma once

#include "analysis/CheckInstances.h"
#include "analysis/CheckRun.h"
#include "analysis/ExtraCheckResult.h"
#include "analysis/PluginParameters.h"
#include "analysis/SavedState.h"
#include "analysis/StateVerdict.h"
#include "analysis/SteppedCheck.h"

#include <memory>
#include <vector>

/** Saves the state of an instance whose parameters were set to seeded random values (each moved across its
    range first, so that the plug-in takes the value even where it would skip a first change equal to its
    declared default) (getStateInformation)
    and restores it into a new instance (setStateInformation), then judges the restore by what the plug-in
    itself holds and does: the parameters a saved state must keep (PluginParameters::kept) read from each
    instance's edit controller and compared as the user sees them, the processor's state bytes saved and
    reloaded, and, both freshly prepared, the two outputs for the same noise (within 1e-6), compared whether
    or not a value differs. When the outputs differ, two more new instances, created in the same order and
    given the same values without any state between them, are compared the same way: a plug-in whose new
    instances differ from each other (one that keeps the set-up it found at its creation, say) is not blamed
    for the restore. A parameter that came back different is moved alone between its two values on the
    reopened instance, to tell a value the plug-in lost from one its edit controller shows wrongly and from a
    parameter that has no effect (StateVerdict.h). The verdict says whether the outputs were bit-exact and
    whether the plug-in repeats its own output (deterministic); one that does not is compared by its values
    and state only.
    Runs in steps, as preparing a plug-in or restoring its state may take long: creating both and settling
    the values, saving and restoring with the comparison of the values, preparing both, the saved one's
    output, the restored one's output, the saved one's output again, creating and settling the two new
    instances, their outputs, and four steps of up to eight parameters moved. Message thread. */
class StateCheckRun : public SteppedCheck
{
public:
    static constexpr int probeSteps = 4;
    static constexpr int steps = 8 + probeSteps;

    explicit StateCheckRun(const CheckInstances& instances);
    ~StateCheckRun() override;

    StateCheckRun(const StateCheckRun&) = delete;
    StateCheckRun& operator=(const StateCheckRun&) = delete;

    void runStep() override;
    ExtraCheckResult result() const override;

private:
    // Creates both instances and lets the saved one take its random values; false when one is missing.
    bool createAndSettle();
    // Saves, restores and compares the values and the processor's state bytes.
    void saveAndRestore();
    void compareOutputs();
    // The two new instances that tell whether new instances given the same values play the same.
    void createNewPair();
    void compareNewPair();
    // Moves the next few mismatched parameters alone on the reopened instance.
    void probeMismatches();
    void releaseAll();

    const CheckInstances& instances;
    int stepsDone = 0;
    bool finished = false;
    std::unique_ptr<juce::AudioPluginInstance> saved, restored, newFirst, newSecond;
    std::unique_ptr<PluginParameters> savedParameters, restoredParameters;
    std::unique_ptr<CheckRun> savedRun, restoredRun;
    std::vector<float> savedOutput, restoredOutput;
    std::vector<juce::uint8> savedMidi, restoredMidi;
    struct MismatchedValues
    {
        size_t index; // among the kept parameters
        double saved, restored;
    };
    std::vector<MismatchedValues> mismatched; // one per entry of evidence.mismatches
    size_t probed = 0;
    StateEvidence evidence;
    ExtraCheckResult verdict;
};
