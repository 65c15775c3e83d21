#pragma once
#include "automation/BatchRecord.h"

/** summary.json of a batch: the batch's exit code and counts, and one record per examined plug-in. */

/** The batch's exit code for these records: 0 when every run passed, else the highest run exit code. */
int batchExitCode(const std::vector<BatchRecord>& records);

/** The batch's side of a comparison with an earlier batch: which one, and the plug-ins it had that this one
    lacks (listed, never failed). */
struct BaselineSummary
{
    juce::String baseline; // its summary.json
    juce::StringArray onlyInBaseline;

    template <typename Io, typename Self>
    static void describe(Io& io, Self& s)
    {
        io.field("baseline", s.baseline);
        io.field("onlyInBaseline", s.onlyInBaseline);
    }
};

/** The whole summary.json text. `shard` is "K/N" ("1/1" for a whole collection or a merge); with a baseline,
    a `comparison` section. */
juce::String summaryJsonText(const std::vector<BatchRecord>& records, const juce::String& shard,
                             const std::optional<BaselineSummary>& comparison = std::nullopt);

/** The records of a summary.json; false when the text is not a summary. */
bool recordsFromSummaryJson(const juce::String& text, std::vector<BatchRecord>& records);

/** Sorts records into the order of the collection (file, then class index). */
void sortRecords(std::vector<BatchRecord>& records);
