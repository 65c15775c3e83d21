#include "automation/BatchOptions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
// A whole number written with digits only (no sign, no decimals, no spaces), so "2x" or "1.5" never pass.
bool readCount(const juce::String& text, int& count)
{
    if (text.isEmpty() || text.length() > 6 || !text.containsOnly("0123456789"))
        return false;
    count = text.getIntValue();
    return true;
}

bool isSeconds(const juce::String& text)
{
    const auto utf8 = text.trim().toStdString();
    char* end = nullptr;
    const double number = std::strtod(utf8.c_str(), &end);
    return !utf8.empty() && end != nullptr && *end == '\0' && std::isfinite(number) && number >= 0.0;
}

juce::String readShard(BatchOptions& options, const juce::String& value)
{
    int k = 0;
    int n = 0;
    const auto bad = "--shard needs K/N with 1 <= K <= N (for example 2/4), not \"" + value + "\"";
    if (!value.containsChar('/') || !readCount(value.upToFirstOccurrenceOf("/", false, false), k) ||
        !readCount(value.fromFirstOccurrenceOf("/", false, false), n) || k < 1 || k > n)
        return bad;
    options.shardIndex = k;
    options.shardCount = n;
    return {};
}
} // namespace

const std::vector<BatchOptionSpec>& batchOptionTable()
{
    static const std::vector<BatchOptionSpec> table{
        {"--auto-all", false,
         [](BatchOptions& o, const juce::String&)
         {
             o.mode = BatchOptions::examineAll;
             return juce::String();
         }},
        {"--merge-reports", false,
         [](BatchOptions& o, const juce::String&)
         {
             o.mode = BatchOptions::mergeReports;
             return juce::String();
         }},
        {"--out", true,
         [](BatchOptions& o, const juce::String& v)
         {
             o.outFolder = o.workingFolder.getChildFile(v);
             return juce::String();
         }},
        {"--jobs", true,
         [](BatchOptions& o, const juce::String& v)
         {
             return readCount(v, o.jobs) && o.jobs >= 1
                        ? juce::String()
                        : "--jobs needs a whole number of at least 1, not \"" + v + "\"";
         }},
        {"--shard", true, readShard},
        {"--seconds", true,
         [](BatchOptions& o, const juce::String& v)
         {
             o.seconds = v;
             return isSeconds(v) ? juce::String()
                                 : "--seconds needs a number of seconds of at least 0, not \"" + v + "\"";
         }},
        {"--driver", true,
         [](BatchOptions& o, const juce::String& v)
         {
             o.driverName = v;
             return juce::String();
         }},
        {"--hang-limit", true,
         [](BatchOptions& o, const juce::String& v)
         {
             o.hangLimit = v;
             return isSeconds(v) && v.getDoubleValue() > 0.0
                        ? juce::String()
                        : "--hang-limit needs a number of seconds above 0, not \"" + v + "\"";
         }},
        {"--no-screenshots", false,
         [](BatchOptions& o, const juce::String&)
         {
             o.screenshotsWanted = false;
             return juce::String();
         }},
        {"--fail-on-faults", false,
         [](BatchOptions& o, const juce::String&)
         {
             o.failOnFaults = true;
             return juce::String();
         }},
    };
    return table;
}

bool isBatchCommand(const juce::StringArray& arguments)
{
    return arguments.contains("--auto-all") || arguments.contains("--merge-reports");
}

BatchOptions parseBatchOptions(const juce::StringArray& arguments, const juce::File& workingFolder,
                               int numberOfCores)
{
    BatchOptions options;
    options.workingFolder = workingFolder;
    options.outFolder = workingFolder.getChildFile("auto_out");
    const auto& table = batchOptionTable();

    for (int i = 0; i < arguments.size() && options.problem.isEmpty(); ++i)
    {
        const auto& argument = arguments[i];
        if (!argument.startsWith("--"))
        {
            options.paths.add(workingFolder.getChildFile(argument));
            continue;
        }

        const auto spec = std::find_if(table.begin(), table.end(),
                                       [&](const BatchOptionSpec& s) { return argument == s.name; });
        if (spec == table.end())
            options.problem = "unknown option " + argument;
        else if (spec->takesValue && i + 1 >= arguments.size())
            options.problem = argument + " needs a value";
        else
            options.problem = spec->apply(options, spec->takesValue ? arguments[++i] : juce::String());
    }

    if (options.problem.isEmpty() && arguments.contains("--auto-all") &&
        arguments.contains("--merge-reports"))
        options.problem = "--auto-all and --merge-reports cannot be used together";
    if (options.problem.isEmpty() && options.paths.isEmpty())
        options.problem = options.mode == BatchOptions::mergeReports
                              ? "--merge-reports needs the folders to merge"
                              : "--auto-all needs a plug-in file or folder";

    if (options.jobs == 0)
        options.jobs = juce::jmax(1, numberOfCores);
    return options;
}
