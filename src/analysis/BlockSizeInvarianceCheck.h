#pragma once

#include "analysis/AnalysisOutputs.h"
#include "analysis/CheckInstances.h"
#include "analysis/SteppedCheck.h"
#include "instance/SetUps.h"

#include <memory>
#include <optional>
#include <vector>

/** The outputs of the analysis' fresh instances at its block sizes (the same stream of noise, each after its
    own latency) must agree within float rounding: a deterministic plug-in's output does not depend on how the
    host cuts the stream into blocks. A new instance first plays the analysis' run at 256 samples again; when
    it does not repeat that output the plug-in is not compared, and the verdict says so. The outputs are
    compared over noiseTestRecordedFrames after the latency: where the analysis' short run of a block size
    recorded fewer, a new instance plays that block size long enough. A failure names the block sizes whose
    output differs from the rest and the first and last differing samples; a difference that begins in the
    first block after activation and ends within the first half of the recording is a warning that says so.
    One step per block size of the analysis (the repeat first), then the comparison. Message thread. */
class BlockSizeInvarianceRun : public SteppedCheck
{
public:
    static constexpr int repeatedBlockSize = referenceSetUp.blockSize;
    static constexpr double tolerance = 1.0e-5; // well above float rounding of signals at the noise's level

    static int stepsFor(const AnalysisOutputs& outputs) { return (int)outputs.blockSizes.size() + 1; }

    BlockSizeInvarianceRun(const CheckInstances& instances, const AnalysisOutputs& outputs);

    void runStep() override;
    ExtraCheckResult result() const override { return verdict; }

private:
    // The block size played for a whole recording on a new instance; none when no instance can be created.
    std::optional<ProbeResult> playOnNewInstance(int blockSize);
    const ProbeResult* analysedAtRepeatedSize() const;
    void repeat(size_t index);
    void record(size_t index);
    void compare();

    const CheckInstances& instances;
    const AnalysisOutputs& outputs;
    std::vector<size_t> order;           // of the analysis' block sizes: the repeated one first
    std::vector<ProbeResult> recordings; // whole recordings, by the analysis' order; empty ones are left out
    int stepsDone = 0;
    bool repeats = false;
    bool couldNotCreate = false;
    ExtraCheckResult verdict;
};
