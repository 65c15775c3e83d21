#pragma once

#include "analysis/AnalysisOutputs.h"
#include "analysis/CheckInstances.h"
#include "analysis/SteppedCheck.h"

#include <memory>

/** The outputs of the analysis' fresh instances at its block sizes (the same stream of noise, each after its
    own latency) must agree within float rounding: a deterministic plug-in's output does not depend on how the
    host cuts the stream into blocks. A new instance first plays the analysis' run at 256 samples again; when
    it does not repeat that output the plug-in is not compared, and the verdict says so. A failure names the
    block sizes whose output differs from the rest and the first and last differing samples; a difference
    that begins in the first block after activation and ends within the first half of the recording is a
    warning that says so. Two steps: the repeat, then the comparison. Message thread. */
class BlockSizeInvarianceRun : public SteppedCheck
{
public:
    static constexpr int steps = 2;
    static constexpr int repeatedBlockSize = 256;
    static constexpr double tolerance = 1.0e-5; // well above float rounding of signals at the noise's level

    BlockSizeInvarianceRun(const CheckInstances& instances, const AnalysisOutputs& outputs);

    void runStep() override;
    ExtraCheckResult result() const override { return verdict; }

private:
    void repeat();
    void compare();

    const CheckInstances& instances;
    const AnalysisOutputs& outputs;
    int stepsDone = 0;
    bool repeats = false;
    bool couldNotCreate = false;
    ExtraCheckResult verdict;
};
