/*
 * Carries out the two batch commands once they are parsed. One examines every plug-in under the
 * given paths in supervised runs; the other merges the summaries of earlier shards into one. Both
 * write their summaries through writeBatchSummaries and take their exit code from batchExitCode.
 * Input that cannot be used ends the command early through complain, before any run starts.
 * examineAll finds the files, plans and shards the work, loads an optional baseline and hands the
 * items to BatchRunner.
 */
#include "automation/BatchCommand.h"

#include "automation/AutomationOptions.h"
#include "automation/BatchRunner.h"
#include "automation/BatchSummaryFiles.h"
#include "automation/SummaryJson.h"

#include <iostream>
#include <set>

namespace
{
constexpr int unusableInput = 2;

int complain(const juce::String& text)
{
    std::cerr << "Korvane: " << text.toStdString() << std::endl;
    return unusableInput;
}

void say(const juce::String& text)
{
    std::cout << text.toStdString() << std::endl;
}

int examineAll(const BatchOptions& options, const juce::File& program)
{
    // Taken first, so the duration in the closing line includes finding and planning the files,
    // not only the runs.
    const auto startMs = juce::Time::getMillisecondCounterHiRes();
    if (const auto problem = prepareOutFolder(options.outFolder); problem.isNotEmpty())
        return complain(problem);

    juce::StringArray missing;
    // Every path that does not exist is collected first, so one message names all of them.
    const auto files = findPluginFiles(options.paths, missing);
    if (!missing.isEmpty())
        return complain("no such file or folder: " + missing.joinIntoString(", "));
    if (files.isEmpty())
    {
        juce::StringArray searched;
        for (const auto& path : options.paths)
            searched.add(path.getFullPathName());
        return complain("no VST3 plug-in found in: " + searched.joinIntoString(", "));
    }

    // The whole collection is planned before shardOf picks this shard's items, so all.size() in
    // the message counts the collection and items.size() counts the shard.
    const auto all =
        planBatch(files, options.jobs,
                  [&program](const juce::File& file) { return readPluginFile(file, 30000, program); });
    const auto items = shardOf(all, options.shardIndex, options.shardCount);
    const auto shard = juce::String(options.shardIndex) + "/" + juce::String(options.shardCount);
    // The "at once" figure is jobs capped by the number of items but at least 1. For example,
    // --jobs 8 with 3 items prints 3, and with 0 items it prints 1.
    say("Korvane: " + juce::String(all.size()) + " plug-ins in " + juce::String(files.size()) + " files" +
        (options.shardCount > 1 ? "; shard " + shard + ": " + juce::String(items.size()) : juce::String()) +
        "; " + juce::String(juce::jmin(options.jobs, juce::jmax(1, (int)items.size()))) + " at once");

    // Written before the first run ends, so that even a batch killed at once leaves a (still empty) summary.
    if (const auto error = writeBatchSummaries(options.outFolder, {}, shard); error.isNotEmpty())
        return complain(error);

    // An earlier batch to compare with is read before any run, so that a wrong path costs nothing.
    BatchBaseline baseline;
    if (options.comparison.baseline.has_value())
        if (const auto problem = loadBatchBaseline(*options.comparison.baseline, baseline);
            problem.isNotEmpty())
            return complain(problem);

    // The runner gets the baseline only when --baseline was given; otherwise it gets nullptr.
    BatchRunner runner(options, program, say, options.comparison.baseline.has_value() ? &baseline : nullptr);
    const auto records = runner.run(items);
    const int exitCode = batchExitCode(records);
    say("Korvane: " + juce::String(records.size()) + " plug-ins in " +
        juce::String((juce::Time::getMillisecondCounterHiRes() - startMs) / 1000.0, 1) +
        " s: " + (records.empty() ? juce::String("none in this shard") : verdictCounts(records)) +
        "; exit code " + juce::String(exitCode) + "; summary in " + options.outFolder.getFullPathName());
    return exitCode;
}

// A path of a shard's summary, made relative to the merged summary's folder.
juce::String rebased(const juce::String& path, const juce::File& from, const juce::File& to)
{
    // For example, "a/report.json" from the shard folder /x/s1, merged into /x/all, becomes
    // "../s1/a/report.json", with backslashes turned into forward slashes.
    return from.getChildFile(path).getRelativePathFrom(to).replaceCharacter('\\', '/');
}

int mergeReports(const BatchOptions& options)
{
    std::vector<BatchRecord> records;
    // A plug-in is identified by its file and class index, the same pair the baseline key falls
    // back to.
    std::set<std::pair<juce::String, int>> seen;
    std::set<int> shardsSeen;
    int shardCount = 0;

    for (const auto& folder : options.paths)
    {
        const auto summary = folder.getChildFile("summary.json");
        std::vector<BatchRecord> shardRecords;
        if (!recordsFromSummaryJson(summary.loadFileAsString(), shardRecords))
            return complain("not a batch summary: " + summary.getFullPathName());

        // The summary's "shard" is read as "K/N". K is recorded as seen, and the largest N over
        // all folders becomes the count checked below. A summary without it gives 0 for both
        // parts.
        const auto shard = juce::JSON::parse(summary)["shard"].toString();
        shardsSeen.insert(shard.upToFirstOccurrenceOf("/", false, false).getIntValue());
        shardCount = juce::jmax(shardCount, shard.fromFirstOccurrenceOf("/", false, false).getIntValue());

        for (auto& record : shardRecords)
        {
            // A plug-in in two of the folders (a shard given twice) counts once.
            if (!seen.insert({record.file, record.index}).second)
                continue;
            // Merged all the same: what it has is kept, and what it lacks is unknown rather than made up.
            if (!record.missingFields.isEmpty())
                std::cerr << "Korvane: " << summary.getFullPathName() << ": the record of " << record.name
                          << " lacks " << record.missingFields.joinIntoString(", ") << std::endl;
            if (record.folder.isNotEmpty())
                record.folder = rebased(record.folder, folder, options.outFolder);
            for (auto* paths : {&record.reports, &record.screenshots})
                for (auto& path : *paths)
                    path = rebased(path, folder, options.outFolder);
            records.push_back(record);
        }
    }

    // The output folder is prepared only after every input summary was read, so an unreadable
    // input leaves it untouched.
    if (const auto problem = prepareOutFolder(options.outFolder); problem.isNotEmpty())
        return complain(problem);
    // The merged summary calls itself "1/1" because it stands for the whole collection.
    if (const auto error = writeBatchSummaries(options.outFolder, records, "1/1"); error.isNotEmpty())
        return complain(error);

    // A missing shard is only reported on standard error. complain's exit code is ignored here, so
    // the merge still ends with the runs' exit code.
    for (int k = 1; k <= shardCount; ++k)
        if (shardsSeen.count(k) == 0)
            complain("shard " + juce::String(k) + "/" + juce::String(shardCount) +
                     " is not among the merged folders");

    const int exitCode = batchExitCode(records);
    say("Korvane: merged " + juce::String(records.size()) + " plug-ins from " +
        juce::String(options.paths.size()) + " folders: " + verdictCounts(records) + "; exit code " +
        juce::String(exitCode) + "; summary in " + options.outFolder.getFullPathName());
    return exitCode;
}
} // namespace

int runBatchCommand(const BatchCommandLine& commandLine, const juce::File& program)
{
    const auto options = parseBatchOptions(commandLine, juce::File::getCurrentWorkingDirectory(),
                                           juce::SystemStats::getNumCpus());
    if (options.problem.isNotEmpty())
        return complain(options.problem);

    return options.mode == BatchOptions::mergeReports ? mergeReports(options) : examineAll(options, program);
}
