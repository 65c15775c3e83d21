#pragma once
#include "automation/BatchRecord.h"
#include "automation/SummaryJson.h"

/** Writes summary.json, junit.xml and index.html for `records` into `folder`, each replaced whole (through a
    temporary file) so a reader, or a batch killed meanwhile, never leaves half a file. `shard` is "K/N";
    `comparison` is given when the batch was compared with an earlier one. Returns "" or what could not be
    written. */
juce::String writeBatchSummaries(const juce::File& folder, std::vector<BatchRecord> records,
                                 const juce::String& shard,
                                 const std::optional<BaselineSummary>& comparison = std::nullopt);

/** "3 passed, 1 faults, 1 crashed": the number of records of each verdict, in the order first met. */
juce::String verdictCounts(const std::vector<BatchRecord>& records);
