#pragma once
#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

/** The options of a batch command: `--auto-all PATH...` (examine every plug-in found) or `--merge-reports
    DIR...` (merge the summaries of earlier batches, the shards of one collection). Read in main() before any
    JUCE application exists. */
struct BatchOptions
{
    enum Mode
    {
        none,
        examineAll,  // "--auto-all"
        mergeReports // "--merge-reports"
    };

    Mode mode = none;
    juce::File workingFolder;      // where relative paths start
    juce::Array<juce::File> paths; // the plain arguments: plug-ins and folders, or summary folders to merge
    juce::File outFolder;          // "--out", default the working directory's "auto_out"
    int jobs = 0;                  // "--jobs": runs at once; 0 until read, then the number of cores
    int shardIndex = 1;            // "--shard K/N": K (from 1) ...
    int shardCount = 1;            // ... and N
    juce::String seconds = "6";    // "--seconds", handed to every run as it was given
    juce::String driverName;       // "--driver", handed to every run
    juce::String hangLimit;        // "--hang-limit", handed to every run's supervisor
    bool screenshotsWanted = true; // false with "--no-screenshots"
    bool failOnFaults = false;     // "--fail-on-faults"

    /** Not empty when the command line cannot be used; the command then ends with exit code 2. */
    juce::String problem;
};

/** One option of a batch command: its name, whether the next argument is its value, and how it is applied
    (returns "" or what is wrong with the value). The table is the one place that knows the batch options. */
struct BatchOptionSpec
{
    const char* name;
    bool takesValue;
    std::function<juce::String(BatchOptions&, const juce::String& value)> apply;
};

/** Every option a batch command accepts. */
const std::vector<BatchOptionSpec>& batchOptionTable();

/** True for a command line that asks for a batch command ("--auto-all" or "--merge-reports" anywhere). */
bool isBatchCommand(const juce::StringArray& arguments);

/** Reads a batch command line. Options are matched exactly; every argument that is not an option or an
    option's value is a path (relative ones are taken from `workingFolder`). An unknown option, a missing
   value, a value out of range or a command without paths sets `problem`. */
BatchOptions parseBatchOptions(const juce::StringArray& arguments, const juce::File& workingFolder,
                               int numberOfCores);
