#pragma once
#include "automation/ComparisonOptions.h"

#include <utility>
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
    ComparisonOptions comparison;  // "--baseline" (an earlier batch), the tolerances, "--fail-on-regressions"

    /** Not empty when the command line cannot be used; the command then ends with exit code 2. */
    juce::String problem;
};

/** A batch command line as the program's option table read it (the table says which options exist and which
    take a value, and has checked them before the batch starts). */
struct BatchCommandLine
{
    std::vector<std::pair<juce::String, juce::String>> options; // name and value ("" for a switch), in order
    juce::StringArray paths;                                    // the plain arguments
};

/** True for a command line that asks for a batch command ("--auto-all" or "--merge-reports" anywhere). */
bool isBatchCommand(const juce::StringArray& arguments);

/** Reads what the options of a batch command line mean. Relative paths are taken from `workingFolder`. A
    value out of range, both commands at once or a command without paths sets `problem`. */
BatchOptions parseBatchOptions(const BatchCommandLine& commandLine, const juce::File& workingFolder,
                               int numberOfCores);
