/*
 * Turns a batch command line, already split into named options and plain paths, into BatchOptions.
 * Options are applied in order until the first problem. The comparison options are then read by
 * the parser that automation runs share. Missing paths and the default job count are settled last.
 */
#include "automation/BatchOptions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
// A whole number written with digits only (no sign, no decimals, no spaces), so "2x" or "1.5" never pass.
bool readCount(const juce::String& text, int& count)
{
    // At most six digits keeps getIntValue well within int range. For example, "0012" reads as 12,
    // while "" and "-1" fail.
    if (text.isEmpty() || text.length() > 6 || !text.containsOnly("0123456789"))
        return false;
    count = text.getIntValue();
    return true;
}

bool isSeconds(const juce::String& text)
{
    const auto utf8 = text.trim().toStdString();
    char* end = nullptr;
    // strtod must use up the whole trimmed text: "1.5" passes, while "1.5s" stops at the "s" and
    // fails. Infinite or not-a-number values that strtod accepts are refused by isfinite.
    const double number = std::strtod(utf8.c_str(), &end);
    return !utf8.empty() && end != nullptr && *end == '\0' && std::isfinite(number) && number >= 0.0;
}

juce::String readShard(BatchOptions& options, const juce::String& value)
{
    int k = 0;
    int n = 0;
    const auto bad = "--shard needs K/N with 1 <= K <= N (for example 2/4), not \"" + value + "\"";
    // Both sides go through readCount, so "2/4" passes. "0/4", "5/4" and "2/" fail, and so does
    // "2/4/6", because "4/6" is not digits only.
    if (!value.containsChar('/') || !readCount(value.upToFirstOccurrenceOf("/", false, false), k) ||
        !readCount(value.fromFirstOccurrenceOf("/", false, false), n) || k < 1 || k > n)
        return bad;
    options.shardIndex = k;
    options.shardCount = n;
    return {};
}

// What one option means for the batch: "" or what is wrong with its value.
juce::String applyOption(BatchOptions& options, const juce::String& name, const juce::String& value)
{
    if (name == "--auto-all" || name == "--merge-reports")
    {
        const auto mode = name == "--auto-all" ? BatchOptions::examineAll : BatchOptions::mergeReports;
        // Giving the same command twice is allowed; only mixing the two is refused.
        if (options.mode != BatchOptions::none && options.mode != mode)
            return "--auto-all and --merge-reports cannot be used together";
        options.mode = mode;
    }
    else if (name == "--out")
        options.outFolder = options.workingFolder.getChildFile(value);
    else if (name == "--jobs")
    {
        // readCount has already stored the number, so "0" is stored and then refused here instead
        // of passing as the "not read" value.
        if (!readCount(value, options.jobs) || options.jobs < 1)
            return "--jobs needs a whole number of at least 1, not \"" + value + "\"";
    }
    else if (name == "--shard")
        return readShard(options, value);
    else if (name == "--seconds")
    {
        // The text is stored even when it is refused; only `problem` decides whether the command
        // goes on.
        options.seconds = value;
        if (!isSeconds(value))
            return "--seconds needs a number of seconds of at least 0, not \"" + value + "\"";
    }
    else if (name == "--driver")
        options.driverName = value;
    else if (name == "--hang-limit")
    {
        options.hangLimit = value;
        // isSeconds accepts 0, so a zero limit is refused by this separate test.
        if (!isSeconds(value) || value.getDoubleValue() <= 0.0)
            return "--hang-limit needs a number of seconds above 0, not \"" + value + "\"";
    }
    else if (name == "--no-screenshots")
        options.screenshotsWanted = false;
    else if (name == "--fail-on-faults")
        options.failOnFaults = true;
    return {};
}
} // namespace

bool isBatchCommand(const juce::StringArray& arguments)
{
    return arguments.contains("--auto-all") || arguments.contains("--merge-reports");
}

BatchOptions parseBatchOptions(const BatchCommandLine& commandLine, const juce::File& workingFolder,
                               int numberOfCores)
{
    BatchOptions options;
    options.workingFolder = workingFolder;
    options.outFolder = workingFolder.getChildFile("auto_out");

    for (const auto& path : commandLine.paths)
        options.paths.add(workingFolder.getChildFile(path));
    // Once a problem is set, later options are skipped, so only the first wrong value is reported.
    for (const auto& [name, value] : commandLine.options)
        if (options.problem.isEmpty())
            options.problem = applyOption(options, name, value);

    // The comparison's options are read as an automation run reads them.
    options.comparison = parseComparisonOptions(
        [&commandLine](const char* name) -> std::optional<juce::String>
        {
            for (const auto& [option, value] : commandLine.options)
                if (option == name)
                    return value;
            return std::nullopt;
        },
        std::any_of(commandLine.options.begin(), commandLine.options.end(),
                    [](const auto& option) { return option.first == "--fail-on-regressions"; }),
        workingFolder);
    // The comparison's problem is reported only when the options themselves had none.
    if (options.problem.isEmpty())
        options.problem = options.comparison.problem;

    // A command line whose mode is still none gets the --auto-all message.
    if (options.problem.isEmpty() && options.paths.isEmpty())
        options.problem = options.mode == BatchOptions::mergeReports
                              ? "--merge-reports needs the folders to merge"
                              : "--auto-all needs a plug-in file or folder";

    // jobs is still 0 here when --jobs was absent, or when "0" was given and refused. The default
    // is then the core count, at least 1.
    if (options.jobs == 0)
        options.jobs = juce::jmax(1, numberOfCores);
    return options;
}
