/*
 * Turns a StateEvidence into one result. Each mismatched parameter is sorted into one of four
 * findings. The verdict then takes the first case that applies, in this order: a different count
 * of kept parameters, any lost value, a differing output that the output can vouch for, a
 * controller showing other than the processor, parameters with no effect, unexamined ones, and
 * last the passes, qualified by whether the output could be compared and how closely it matched.
 * Each message names the first mismatch of its finding, in evidence order, with that finding's
 * count.
 */
#include "analysis/StateVerdict.h"

#include "analysis/ExactlyEqual.h"
#include "analysis/PlainNumber.h"

namespace
{
// The values index the four-entry arrays in stateVerdict, so they must stay 0 to 3.
enum class Finding
{
    lost,
    controllerShowsOther,
    inert,
    notExamined
};

// The tests run in order, so a parameter counts as inert even when the processor kept its bytes.
// Example: a probed mismatch whose output repeats, with the processor state kept, equal outputs,
// and a processor state that changes when the parameter moves, gives controllerShowsOther.
Finding findingOf(const StateMismatch& mismatch, const StateEvidence& evidence)
{
    // The processor reloaded every byte and plays as before (as far as its output tells): what is missing is
    // not in the processor.
    const bool processorHoldsIt =
        evidence.processorStateKept && (!outputTells(evidence) || !evidence.outputsDiffer);

    // A mismatch that probeMismatches did not reach cannot be judged inert: it is lost unless the
    // processor holds it.
    if (!mismatch.probed)
        return processorHoldsIt ? Finding::notExamined : Finding::lost;

    if (isInert(mismatch, evidence.repeats))
        return Finding::inert;

    if (processorHoldsIt && mismatch.changesProcessorState)
        return Finding::controllerShowsOther;

    // Saved nowhere, and an output that does not repeat itself cannot tell whether it is heard.
    if (!evidence.repeats && !mismatch.changesProcessorState && !mismatch.changesControllerState)
        return Finding::notExamined;

    return Finding::lost;
}

// "2 of 16 parameters": how many parameters came back with the same finding.
juce::String countText(int found, const StateEvidence& evidence)
{
    return juce::String(found) + " of " + juce::String(evidence.parameters) + " parameters";
}
} // namespace

// The output counts as evidence only when the saved instance repeats its own output and two new
// instances given the same values agree.
bool outputTells(const StateEvidence& evidence)
{
    return evidence.repeats && evidence.newInstancesAgree;
}

// Inert needs a repeating output, since otherwise an unchanged output proves nothing; moving the
// parameter must also change neither state part nor the output.
bool isInert(const StateMismatch& mismatch, bool outputRepeats)
{
    return outputRepeats && !mismatch.changesProcessorState && !mismatch.changesControllerState &&
           !mismatch.changesOutput;
}

ExtraCheckResult stateVerdict(const StateEvidence& evidence)
{
    // A changed count fails before any per-parameter finding, as the two lists cannot be paired.
    // For example, 15 after and 16 before gives " (15 automatable parameters after restoring, 16
    // before)".
    if (evidence.restoredParameters != evidence.parameters)
        return {stateCheckName, CheckKind::failed, "a parameter value was not restored",
                " (" + juce::String(evidence.restoredParameters) +
                    " automatable parameters after restoring, " + juce::String(evidence.parameters) +
                    " before)"};

    const StateMismatch* first[4] = {nullptr, nullptr, nullptr, nullptr};
    int counts[4] = {0, 0, 0, 0};

    for (const auto& mismatch : evidence.mismatches)
    {
        const auto finding = (int)findingOf(mismatch, evidence);

        // The post-increment keeps only the first mismatch of each finding while counting every
        // one.
        if (counts[finding]++ == 0)
            first[finding] = &mismatch;
    }

    if (const auto* lost = first[(int)Finding::lost])
    {
        // The note about the processor state is added only when the reloaded bytes differ.
        const juce::String where =
            evidence.processorStateKept ? "" : "; the reloaded processor state differs from the saved one";
        return {stateCheckName, CheckKind::failed, "a parameter value was not restored",
                " ('" + lost->name + "' is " + lost->restoredText + ", was " + lost->savedText + "; " +
                    countText(counts[(int)Finding::lost], evidence) + where + ")"};
    }

    // When the output cannot vouch, a difference in output falls through to the controller and the
    // weaker cases.
    if (outputTells(evidence) && evidence.outputsDiffer)
        return {stateCheckName, CheckKind::failed, "the output differs after restoring the state",
                evidence.outputDifferenceText};

    if (const auto* shown = first[(int)Finding::controllerShowsOther])
        return {stateCheckName, CheckKind::failed,
                "the edit controller does not show the reloaded processor state",
                ": '" + shown->name + "' shows " + shown->restoredText + ", the processor holds " +
                    shown->savedText + " (" +
                    countText(counts[(int)Finding::controllerShowsOther], evidence) + ")"};

    // An inert parameter is only a warning, because its lost value changes nothing heard or saved.
    if (const auto* inert = first[(int)Finding::inert])
        return {stateCheckName, CheckKind::warning, "value not saved; the parameter has no effect",
                " ('" + inert->name + "' comes back as " + inert->restoredText + ", was " + inert->savedText +
                    "; " + countText(counts[(int)Finding::inert], evidence) +
                    "; moving it alone changes neither the state nor the output)"};

    if (const auto* untold = first[(int)Finding::notExamined])
        return {
            stateCheckName, CheckKind::warning, "a parameter value was not restored",
            " ('" + untold->name + "' is " + untold->restoredText + ", was " + untold->savedText + "; " +
                countText(counts[(int)Finding::notExamined], evidence) +
                "; its processor state came back whole, and whether the value is heard could not be told)"};

    const juce::String parameters = juce::String(evidence.parameters) + " parameters";

    // The values matched, but the saved instance does not repeat itself, so no output comparison
    // is claimed.
    if (!evidence.repeats)
        return {stateCheckName, CheckKind::passed,
                "parameter values match; output not compared (not repeatable)", " (" + parameters + ")"};

    if (!evidence.newInstancesAgree)
        return {stateCheckName, CheckKind::passed,
                "parameter values match; output not compared (new instances do not repeat each other)",
                " (" + parameters +
                    "; two new instances created in the same order and given the same values differ as well" +
                    evidence.newInstancesDifferenceText + ")"};

    // A difference of exactly 0 reads bit-exact. Any other difference already stayed within the
    // 1e-6 tolerance, so it is reported with its size.
    const juce::String exactness =
        exactlyEqual(evidence.largestOutputDifference, 0.0)
            ? "bit-exact"
            : "within 1e-6, largest difference " + plainNumber(evidence.largestOutputDifference);
    return {stateCheckName, CheckKind::passed, "parameter values and output match",
            " (" + parameters + ", output " + exactness + ", " +
                (evidence.deterministic ? "deterministic" : "not bit-exact deterministic") + ")"};
}
