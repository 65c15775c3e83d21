/*
 * Runs each batch item as its own child process of `program`, captures what it prints into
 * output.txt beside its reports, and turns the report.json it leaves into a BatchRecord. `run`
 * spreads the items over `runInParallel`, and each worker calls `examine` and then `finished`.
 * `finished` takes the mutex, appends the record and rewrites the batch summaries from every
 * record so far, so the files on disk always match the runs that have ended. Items that carry a
 * `problem` never start a process. With a baseline, each record is also compared, and only an
 * unsharded batch lists the runs missing from it.
 */
#include "automation/BatchRunner.h"

#include "automation/BatchSummaryFiles.h"
#include "automation/ParallelJobs.h"
#include "automation/ReportFiles.h"
#include "automation/RunSummary.h"
#include "automation/SummaryJson.h"
#include "platform/ChildProgram.h"
#include "platform/ExitCodes.h"

#include <climits>

namespace
{
constexpr int standardErrorDescriptor = 2;
constexpr const char* runOutputFile = "output.txt";

// Another batch may have written into the same folder: its reports and pictures must not pass for this run's.
void removeEarlierRun(const juce::File& folder)
{
    // Only files directly in the folder are removed, and only the names a run produces; subfolders
    // and other files stay.
    for (const auto& file : folder.findChildFiles(juce::File::findFiles, false))
        if (file.hasFileExtension("png") || file.getFileName() == "report.txt" ||
            file.getFileName() == "report.json" || file.getFileName() == runOutputFile)
            file.deleteFile();
}

juce::String relative(const juce::File& file, const juce::File& base)
{
    // Backslashes become slashes, so recorded paths and the links built from them have one form on
    // every platform: "Comp\report.json" becomes "Comp/report.json".
    return file.getRelativePathFrom(base).replaceCharacter('\\', '/');
}
} // namespace

// Example: position 3 of 17, "Comp", verdict "faults", 1.23 s and five faults gives "[3/17] Comp
// faults  1.2 s  f1; f2; f3 (and 2 more)". A record whose verdict is "passed" never shows faults.
juce::String progressLine(const BatchRecord& record, int position, int total)
{
    auto line = "[" + juce::String(position) + "/" + juce::String(total) + "] " + record.name + "  " +
                record.verdict + "  " + juce::String(record.runSeconds, 1) + " s";
    if (record.verdict != "passed" && !record.faults.isEmpty())
    {
        juce::StringArray shown;
        for (int i = 0; i < juce::jmin(3, record.faults.size()); ++i)
            shown.add(record.faults[i]);
        line << "  " << shown.joinIntoString("; ");
        if (record.faults.size() > 3)
            line << " (and " << (record.faults.size() - 3) << " more)";
    }
    return line;
}

// Only a reference to the options is kept, so the BatchOptions must outlive the runner, as the
// baseline must.
BatchRunner::BatchRunner(const BatchOptions& batchOptions, const juce::File& programToRun,
                         std::function<void(const juce::String& line)> progressCallback,
                         const BatchBaseline* earlierBatch)
    : options(batchOptions), baseline(earlierBatch), program(programToRun),
      progress(std::move(progressCallback))
{
}

juce::StringArray BatchRunner::runArguments(const BatchItem& item) const
{
    // The output folder here is the same outFolder/folder that `examine` creates and reads back.
    // `--seconds` is always passed as its text; the other options are added only when set.
    juce::StringArray arguments{"--auto",    item.file.getFullPathName(),
                                "--index",   juce::String(item.index),
                                "--out",     options.outFolder.getChildFile(item.folder).getFullPathName(),
                                "--seconds", options.seconds};
    if (options.driverName.isNotEmpty())
        arguments.addArray(juce::StringArray{"--driver", options.driverName});
    if (options.hangLimit.isNotEmpty())
        arguments.addArray(juce::StringArray{"--hang-limit", options.hangLimit});
    if (!options.screenshotsWanted)
        arguments.add("--no-screenshots");
    if (options.failOnFaults)
        arguments.add("--fail-on-faults");
    return arguments;
}

std::vector<BatchRecord> BatchRunner::run(const std::vector<BatchItem>& items)
{
    const int total = (int)items.size();
    // Records are appended in the order runs end, not the order of `items`; the sort below
    // restores the collection's order.
    runInParallel(total, options.jobs, [&](int i) { finished(examine(items[(size_t)i]), total); });

    std::lock_guard<std::mutex> guard(lock);
    auto result = records;
    sortRecords(result);
    return result;
}

BatchRecord BatchRunner::examine(const BatchItem& item)
{
    // A file that could not be opened gets no folder and no child process; the planned unique name
    // replaces the one `couldNotOpenRecord` gives.
    if (item.problem.isNotEmpty())
    {
        auto record = couldNotOpenRecord(item.file.getFullPathName(), item.problem);
        record.name = item.name;
        return record;
    }

    const auto folder = options.outFolder.getChildFile(item.folder);
    folder.createDirectory();
    // Clearing before the run means any report or picture found afterwards was written by this
    // run.
    removeEarlierRun(folder);

    // One second earlier than now, so the modification-time test below does not reject a
    // report.json written at the very start of this run when its stored time is rounded down.
    const auto startedAt = juce::Time::getCurrentTime() - juce::RelativeTime::seconds(1.0);
    const auto startMs = juce::Time::getMillisecondCounterHiRes();
    auto command = runArguments(item);
    // `runArguments` leaves the program out, so it is put in front here.
    command.insert(0, program.getFullPathName());

    // The run's own messages (and whatever the plug-in prints) go to a file of its own, not between the
    // progress lines. The supervisor ends every run, hung or not, so there is no time limit here.
    juce::String output;
    ChildProgram child(command, standardErrorDescriptor);
    // No time limit: the supervised run ends itself. A child that never started leaves `ending`
    // empty, which counts as a crash below.
    const auto ending = child.hasStarted() ? child.waitForEnd(INT_MAX, output) : std::nullopt;
    folder.getChildFile(runOutputFile).replaceWithText(output);

    BatchRecord record;
    record.file = item.file.getFullPathName();
    record.index = item.index;
    record.name = item.name;
    record.folder = relative(folder, options.outFolder);
    record.runSeconds = (juce::Time::getMillisecondCounterHiRes() - startMs) / 1000.0;

    const auto reportJson = folder.getChildFile("report.json");
    ReportRecord report;
    // A report.json older than this run, or one that does not parse, counts as no report, and
    // `report` stays at its defaults.
    const bool hasReport = reportJson.getLastModificationTime() >= startedAt &&
                           recordFromJson(juce::JSON::parse(reportJson), report);
    // A run ended by a signal, or one with no ending at all, gets ExitCode::crashed; otherwise its
    // own exit code is used.
    const int exitCode = ending.has_value() && !ending->bySignal ? ending->code : ExitCode::crashed;
    fillRecordFromReport(record, exitCode, report);
    if (baseline != nullptr)
        compareRunWithBaseline(record, report, folder, *baseline, options.comparison);

    for (const auto* name : {"report.json", "report.txt"})
        if (folder.getChildFile(name).existsAsFile())
            record.reports.add(relative(folder.getChildFile(name), options.outFolder));
    // In the order they were taken when the run says so; a run that crashed left only its pictures.
    auto pictures = folder.findChildFiles(juce::File::findFiles, false, "*.png");
    // With a report that lists its screenshots, that list gives their order and replaces the
    // folder listing; otherwise whatever PNG files the folder holds are taken.
    if (hasReport && !report.missingFields.contains("screenshots"))
    {
        pictures.clear();
        for (const auto& name : report.screenshots)
            pictures.add(folder.getChildFile(name));
    }
    for (const auto& picture : pictures)
        record.screenshots.add(relative(picture, options.outFolder));
    return record;
}

// Only a batch of one shard can say which baseline runs are gone, since each shard's baseline also
// holds the plug-ins of the other shards.
std::optional<BaselineSummary> BatchRunner::baselineSummary(const std::vector<BatchRecord>& done) const
{
    if (baseline == nullptr)
        return std::nullopt;
    // A shard's baseline holds the other shards' plug-ins too: only a whole batch knows which ones are gone.
    return BaselineSummary{baseline->summary.getFullPathName(), options.shardCount == 1
                                                                    ? runsOnlyInBaseline(*baseline, done)
                                                                    : juce::StringArray()};
}

void BatchRunner::finished(BatchRecord record, int total)
{
    // The lock keeps records, the summary files and the progress calls in one order, so the
    // position in each progress line equals the number of runs finished. A batch stopped midway
    // still leaves summaries of every run that ended.
    std::lock_guard<std::mutex> guard(lock);
    records.push_back(record);
    const auto error = writeBatchSummaries(
        options.outFolder, records, juce::String(options.shardIndex) + "/" + juce::String(options.shardCount),
        baselineSummary(records));
    if (progress)
    {
        progress(progressLine(record, (int)records.size(), total));
        // A failure to write the summaries is reported after the run's progress line but does not
        // stop the batch.
        if (error.isNotEmpty())
            progress(error);
    }
}
