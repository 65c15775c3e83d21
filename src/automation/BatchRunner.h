#pragma once
#include "automation/BatchBaseline.h"
#include "automation/BatchOptions.h"
#include "automation/BatchPlan.h"
#include "automation/BatchRecord.h"
#include "automation/SummaryJson.h"

#include <functional>
#include <mutex>

/** Runs the examinations of a batch: every item as its own supervised automation run (`program --auto FILE
    --index I --out DIR/<folder>` with the batch's options), at most `jobs` at once. As each run ends, its
    record is added, the summaries in the output folder are rewritten and one progress line is printed. Runs
   in main() on threads of its own (see runInParallel); `progress` is called on those threads, one at a time.
 */
class BatchRunner
{
public:
    /** With a `baseline` (which must outlive the runner), each run is compared with its earlier one. */
    BatchRunner(const BatchOptions& options, const juce::File& program,
                std::function<void(const juce::String& line)> progress,
                const BatchBaseline* baseline = nullptr);

    /** Runs the items (one shard) and returns their records in the order of the collection. */
    std::vector<BatchRecord> run(const std::vector<BatchItem>& items);

    /** The command line of one item's run (without the program). */
    juce::StringArray runArguments(const BatchItem& item) const;

private:
    BatchRecord examine(const BatchItem& item);
    void finished(BatchRecord record, int total);
    std::optional<BaselineSummary> baselineSummary(const std::vector<BatchRecord>& done) const;

    const BatchOptions& options;
    const BatchBaseline* baseline;
    juce::File program;
    std::function<void(const juce::String&)> progress;
    std::mutex lock; // guards the fields below and the summary files
    std::vector<BatchRecord> records;
};

/** The progress line of one finished run: "[3/17] ZamComp  passed  1.2 s", with the faults after it. */
juce::String progressLine(const BatchRecord& record, int position, int total);
