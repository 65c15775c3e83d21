/*
 * Writes the batch's three summary files from one set of records, and counts verdicts for a
 * one-line tally.
 */
#include "automation/BatchSummaryFiles.h"

#include "automation/IndexHtml.h"
#include "automation/JunitXml.h"
#include "automation/ReportFiles.h"
#include "automation/SummaryJson.h"

juce::String writeBatchSummaries(const juce::File& folder, std::vector<BatchRecord> records,
                                 const juce::String& shard, const std::optional<BaselineSummary>& comparison)
{
    // `records` arrives by value, so sorting here leaves the caller's list untouched.
    sortRecords(records);
    auto error =
        replaceFileWithText(folder.getChildFile("summary.json"), summaryJsonText(records, shard, comparison));
    // The files are written in a fixed order, and the first failure stops the rest, so only its
    // message is returned.
    if (error.isEmpty())
        error = replaceFileWithText(folder.getChildFile("junit.xml"), junitXmlText(records));
    if (error.isEmpty())
        error = replaceFileWithText(folder.getChildFile("index.html"), indexHtmlText(records, comparison));
    return error;
}

// Verdicts and counts are kept in parallel lists found by linear search: passed, faults, passed
// gives "2 passed, 1 faults". No records gives "".
juce::String verdictCounts(const std::vector<BatchRecord>& records)
{
    juce::StringArray verdicts;
    std::vector<int> counts;
    for (const auto& r : records)
    {
        const int i = verdicts.indexOf(r.verdict);
        if (i >= 0)
            ++counts[(size_t)i];
        else
        {
            verdicts.add(r.verdict);
            counts.push_back(1);
        }
    }

    juce::StringArray parts;
    for (int i = 0; i < verdicts.size(); ++i)
        parts.add(juce::String(counts[(size_t)i]) + " " + verdicts[i]);
    return parts.joinIntoString(", ");
}
