/*
 * Writes and reads the batch summary JSON. Records become entries under plugins, with verdict
 * counts and the highest exit code beside them. Parsing gives back the record list, and
 * sortRecords puts that list into collection order.
 */
#include "automation/SummaryJson.h"

#include <algorithm>
#include <map>

int batchExitCode(const std::vector<BatchRecord>& records)
{
    // Starting at 0, an empty batch yields 0; otherwise the largest exit code of any record wins.
    int code = 0;
    for (const auto& r : records)
        code = juce::jmax(code, r.exitCode);
    return code;
}

juce::String summaryJsonText(const std::vector<BatchRecord>& records, const juce::String& shard,
                             const std::optional<BaselineSummary>& comparison)
{
    // A std::map keeps the counts ordered by verdict word, so the counts object lists verdicts
    // alphabetically.
    std::map<juce::String, int> counts;
    juce::Array<juce::var> plugins;
    for (const auto& r : records)
    {
        ++counts[r.verdict];
        plugins.add(recordToJson(r));
    }

    auto* countObject = new juce::DynamicObject();
    for (const auto& [verdict, count] : counts)
        countObject->setProperty(verdict, count);

    auto* root = new juce::DynamicObject();
    root->setProperty("korvaneVersion", JUCE_APPLICATION_VERSION_STRING);
    root->setProperty("shard", shard);
    root->setProperty("exitCode", batchExitCode(records));
    root->setProperty("total", (int)records.size());
    root->setProperty("counts", countObject);
    root->setProperty("plugins", plugins);
    if (comparison.has_value())
    {
        const JsonExtras none;
        JsonFieldWriter writer(none);
        BaselineSummary::describe(writer, *comparison);
        root->setProperty("comparison", writer.result());
    }
    // Multi-line JSON with numbers limited to six decimal places, ending in a newline.
    return juce::JSON::toString(juce::var(root), false, 6) + "\n";
}

bool recordsFromSummaryJson(const juce::String& text, std::vector<BatchRecord>& records)
{
    const auto json = juce::JSON::parse(text);
    const auto* plugins = json["plugins"].getArray();
    if (plugins == nullptr)
        return false;

    for (const auto& plugin : *plugins)
    {
        BatchRecord record;
        // An entry that does not parse is dropped while the rest are kept; the result stays true.
        if (!recordFromJson(plugin, record))
            continue;
        // Durations are never unknown: a missing one is none.
        record.runSeconds = juce::jmax(0.0, record.runSeconds);
        for (auto& check : record.checks)
            check.seconds = juce::jmax(0.0, check.seconds);
        records.push_back(std::move(record));
    }
    return true;
}

void sortRecords(std::vector<BatchRecord>& records)
{
    // Stable, so records equal in both file and index keep their incoming order.
    std::stable_sort(records.begin(), records.end(),
                     [](const BatchRecord& a, const BatchRecord& b)
                     { return a.file != b.file ? a.file < b.file : a.index < b.index; });
}
