/*
 * Runs the two-instances check as a stage machine that advances one step at a time. runStep
 * dispatches on the stage, startStage creates and prepares the stage's instances, processBlocks
 * plays up to stepBlocks blocks, and finishStage records or compares what was played and picks the
 * next stage. The lone recordings aloneFirst and aloneSecond are the reference every pair is
 * compared with, so both lone stages must end before together. A difference in the together stage
 * leads through aloneAgain, the two other pair orders and perhaps a new process, whose
 * PairOutcomes and finding causeVerdict reads; every path ends in finish.
 */
#include "analysis/TwoInstancesCheck.h"

#include "analysis/ExactlyEqual.h"
#include "analysis/ExtraCheckTexts.h"

#include <algorithm>

namespace
{
const char* const twoName = "Two instances at once";
// Each run plays this many blocks; with stepBlocks 8 that is 4 steps per run.
constexpr int comparedBlocks = 32;
constexpr double tolerance = 1.0e-6;
// The first seed feeds instance 1, aloneFirst, aloneAgain and the new process, and the second
// feeds instance 2 and aloneSecond, so each output has a lone recording of the same noise to
// match.
constexpr juce::int64 firstSeed = 11;
constexpr juce::int64 secondSeed = 12;
} // namespace

TwoInstancesRun::TwoInstancesRun(const CheckInstances& instancesToUse)
    : instances(instancesToUse), verdict(ExtraCheckTexts::notRun(twoName))
{
}

TwoInstancesRun::~TwoInstancesRun()
{
    releaseAll();
}

int TwoInstancesRun::steps()
{
    // With 32 blocks and 8 per step each run takes (32 + 7) / 8 = 4 steps, so 6 runs give 24, plus
    // 40 for the new process: 64. A check that ends early leaves steps that return at once.
    constexpr int runs = 6; // alone, alone, together, alone again, prepared in turn, second first
    return runs * ((comparedBlocks + stepBlocks - 1) / stepBlocks) + newProcessSteps;
}

bool TwoInstancesRun::isPair(Stage stage)
{
    return stage == Stage::together || stage == Stage::preparedInTurn || stage == Stage::secondFirst;
}

void TwoInstancesRun::runStep()
{
    if (stage == Stage::done)
        return;

    if (stage == Stage::newProcess)
    {
        waitForNewProcess();
        return;
    }

    // A pair stage has started once runA exists and a lone stage once aloneRun exists; otherwise
    // this step first creates the stage's instances.
    const bool started = isPair(stage) ? runA != nullptr : aloneRun != nullptr;

    if (started || startStage())
    {
        processBlocks();
        return;
    }

    // A pair of a later order that cannot be created only leaves that order out; without the third run
    // alone the plug-in is not blamed for differing.
    if (stage == Stage::preparedInTurn || stage == Stage::secondFirst)
        finishPair();
    else if (stage == Stage::aloneAgain)
        finish({twoName,
                CheckKind::passed,
                "output valid; not compared (an instance alone does not repeat its own output)",
                {}});
    else
        finish(verdict);
}

bool TwoInstancesRun::startStage()
{
    if (isPair(stage))
    {
        // Only in preparedInTurn is a's CheckRun made before b is created, which is the order that
        // stage stands for; elsewhere both exist before either run is made.
        a = instances.create();

        if (a != nullptr && stage == Stage::preparedInTurn)
            runA = std::make_unique<CheckRun>(*a, true);

        b = a != nullptr ? instances.create() : nullptr;

        // b is also null when a could not be created; releaseAll then lets go of a and of any runA
        // already made, so a failed pair holds nothing.
        if (b == nullptr)
        {
            releaseAll();
            return false;
        }

        if (runA == nullptr)
            runA = std::make_unique<CheckRun>(*a, true);

        runB = std::make_unique<CheckRun>(*b, true);
        // Both pair inputs use the lone seeds, so each instance's output can be compared sample by
        // sample with the lone recording of its noise.
        inputA = noiseInput(0.1f, firstSeed);
        inputB = noiseInput(0.1f, secondSeed);
        return true;
    }

    alone = instances.create();

    if (alone == nullptr)
        return false;

    aloneRun = std::make_unique<CheckRun>(*alone, true);
    // aloneAgain plays the first seed again, so its recording must equal aloneFirst if a lone
    // instance repeats itself.
    aloneInput = noiseInput(0.1f, stage == Stage::aloneSecond ? secondSeed : firstSeed);
    return true;
}

void TwoInstancesRun::processBlocks()
{
    const bool pair = isPair(stage);
    auto& run = pair ? *runA : *aloneRun;
    // Counted on runA for a pair, since both instances process the same blocks; the last step of a
    // run may play fewer than stepBlocks.
    const int blocks = std::min(stepBlocks, comparedBlocks - run.blocksDone());

    for (int block = 0; block < blocks; ++block)
    {
        if (!pair)
        {
            aloneRun->processBlock(aloneInput);
        }
        else if (stage == Stage::secondFirst)
        {
            // In secondFirst b processes each block before a; every other pair order processes a
            // first.
            runB->processBlock(inputB);
            runA->processBlock(inputA);
        }
        else
        {
            runA->processBlock(inputA);
            runB->processBlock(inputB);
        }
    }

    if (run.blocksDone() >= comparedBlocks)
        finishStage();
}

TwoInstancesRun::PairOutcome TwoInstancesRun::compareWithAlone() const
{
    PairOutcome outcome;
    outcome.ran = true;
    double largest = 0.0;
    // Each field gets the first index beyond 1e-6 or a negative value; largest is shared and not
    // read here.
    outcome.firstDiffers = firstDifference(runA->recording(), aloneFirst, tolerance, largest);
    outcome.secondDiffers = firstDifference(runB->recording(), aloneSecond, tolerance, largest);

    if (outcome.differs())
    {
        // The text names instance 1 when it differs, otherwise instance 2, followed by where its
        // output first departs from its lone recording.
        const bool first = outcome.firstDiffers >= 0;
        const auto& run = first ? *runA : *runB;
        outcome.where =
            " in instance " + juce::String(first ? 1 : 2) +
            describeDifference(run.recording(), first ? aloneFirst : aloneSecond,
                               first ? outcome.firstDiffers : outcome.secondDiffers, run.channels());
    }

    return outcome;
}

void TwoInstancesRun::finishStage()
{
    if (stage == Stage::together)
    {
        // An invalid output in either instance ends the check before any comparison, naming
        // instance 1 when it is the invalid one, else instance 2.
        const bool validA = runA->scan().valid();

        if (!validA || !runB->scan().valid())
        {
            finish(ExtraCheckTexts::validityResult(
                twoName, false,
                (validA ? runB : runA)->scan().firstInvalid() + " in instance " + (validA ? "2" : "1"), {}));
            return;
        }

        together = compareWithAlone();

        if (!together.differs())
        {
            // Measured again per instance so that "(bit-exact)" is given only when both largest
            // differences are exactly 0.
            double largestA = 0.0, largestB = 0.0;
            firstDifference(runA->recording(), aloneFirst, tolerance, largestA);
            firstDifference(runB->recording(), aloneSecond, tolerance, largestB);
            finish({twoName, CheckKind::passed, "each gives the output it gives alone",
                    exactlyEqual(largestA, 0.0) && exactlyEqual(largestB, 0.0) ? " (bit-exact)"
                                                                               : " (within 1e-6)"});
            return;
        }

        // A difference is not blamed yet: the first noise is played alone once more to learn
        // whether a lone instance even repeats itself.
        releaseAll();
        stage = Stage::aloneAgain;
        return;
    }

    if (isPair(stage))
    {
        finishPair();
        return;
    }

    // The recording is copied out before the run and its instance are released.
    const auto recording = aloneRun->recording();
    aloneRun.reset();
    instances.letGo(std::move(alone));

    if (stage == Stage::aloneFirst)
    {
        aloneFirst = recording;
        stage = Stage::aloneSecond;
    }
    else if (stage == Stage::aloneSecond)
    {
        aloneSecond = recording;
        stage = Stage::together;
    }
    else
    {
        // In aloneAgain a repeat that departs from aloneFirst means the difference seen together
        // tells nothing, so the check passes on validity alone; a repeat that matches sends it on
        // to the other orders.
        double largestAlone = 0.0;

        if (firstDifference(recording, aloneFirst, tolerance, largestAlone) >= 0)
            finish({twoName,
                    CheckKind::passed,
                    "output valid; not compared (an instance alone does not repeat its own output)",
                    {}});
        else
            stage = Stage::preparedInTurn;
    }
}

void TwoInstancesRun::finishPair()
{
    // The outcome is stored only when the pair played every block; a pair that could not be
    // created leaves it not ran.
    if (runA != nullptr && runB != nullptr && runB->blocksDone() >= comparedBlocks)
        (stage == Stage::preparedInTurn ? preparedInTurn : secondFirst) = compareWithAlone();

    releaseAll();

    // The order runs preparedInTurn, secondFirst, then the new process when the program can start
    // one, else the verdict.
    if (stage == Stage::preparedInTurn)
        stage = Stage::secondFirst;
    else if (instances.playAloneInNewProcess)
        stage = Stage::newProcess;
    else
        finish(causeVerdict());
}

void TwoInstancesRun::waitForNewProcess()
{
    if (newProcessRun == nullptr)
    {
        // The first step of this stage starts the process; when none starts, the verdict is given
        // without its finding.
        newProcessRun = instances.playAloneInNewProcess(firstSeed, comparedBlocks);

        if (newProcessRun == nullptr)
            finish(causeVerdict());

        return;
    }

    std::vector<float> output;

    // A false return leaves the stage unchanged, so the next step waits again.
    if (!newProcessRun->wait(newProcessWaitMs, output))
        return;

    newProcessRun.reset();

    // An empty output adds nothing, leaving newProcessFinding empty.
    if (!output.empty())
    {
        double largest = 0.0;
        const auto index = firstDifference(output, aloneFirst, tolerance, largest);
        // aloneFirst holds 32 blocks of blockSize samples per channel, so a stereo recording of 2
        // × 32 × blockSize samples gives 2; max keeps at least 1.
        const int channels = (int)(aloneFirst.size() / ((size_t)comparedBlocks * CheckRun::blockSize));
        newProcessFinding = index < 0
                                ? juce::String("; a lone instance in a new process gives the output alone")
                                : "; a lone instance in a new process differs from one alone here too" +
                                      describeDifference(output, aloneFirst, index, std::max(1, channels));
    }

    finish(causeVerdict());
}

// Stage done makes every later runStep return at once.
void TwoInstancesRun::finish(const ExtraCheckResult& finalVerdict)
{
    verdict = finalVerdict;
    stage = Stage::done;
    releaseAll();
    newProcessRun.reset();
}

ExtraCheckResult TwoInstancesRun::result() const
{
    // A new process that has not ended by the last step adds nothing to the verdict.
    return stage == Stage::newProcess ? causeVerdict() : verdict;
}

ExtraCheckResult TwoInstancesRun::causeVerdict() const
{
    const auto newProcess = newProcessFinding.value_or(juce::String());

    // preparedInTurn could not be created, so only the together difference is reported, without a
    // cause.
    if (!preparedInTurn.ran)
        return {twoName, CheckKind::failed, "the output differs from the output of an instance alone",
                together.where + newProcess};

    // Differing even when instance 2 is created after instance 1 was prepared points to shared
    // state; secondFirst is named only when it also ran and differed.
    if (preparedInTurn.differs())
        return {twoName, CheckKind::failed,
                "the instances share state: an instance's output changes while another one processes",
                together.where + "; also when instance 2 is created after instance 1 was prepared" +
                    (secondFirst.ran && secondFirst.differs() ? " and when instance 2 processes first" : "") +
                    newProcess};

    // Only instance 2 differs, in both orders where it was created before instance 1 was prepared,
    // while preparedInTurn agreed; the detail keeps together.where from after its " in instance
    // 2".
    if (together.onlySecondDiffers() && secondFirst.onlySecondDiffers())
        return {twoName, CheckKind::failed,
                "an instance keeps the set-up it found when it was created, not the one it is prepared with",
                ": instance 2, created before instance 1 was prepared, differs from an instance alone "
                "whichever processes first" +
                    together.where.fromFirstOccurrenceOf(" in instance 2", false, false) +
                    "; created after instance 1 was prepared, both give the output alone" + newProcess};

    // preparedInTurn agreed but the pattern is not only-instance-2, for example instance 1
    // differed together.
    return {twoName, CheckKind::failed,
            "the output depends on the order in which instances are created and prepared",
            together.where + "; created after instance 1 was prepared, both give the output alone" +
                newProcess};
}

void TwoInstancesRun::releaseAll()
{
    // Each run is reset before the instance it was constructed on is handed back.
    aloneRun.reset();
    instances.letGo(std::move(alone));
    runB.reset();
    runA.reset();
    instances.letGo(std::move(a));
    instances.letGo(std::move(b));
}
