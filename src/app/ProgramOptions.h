#pragma once
#include <juce_core/juce_core.h>

#include <vector>

/** Which runs read an option. */
enum class OptionScope
{
    everyRun,           // window and automation runs
    automation,         // automation runs only; a window run ignores it
    automationAndBatch, // automation runs, and batches, which hand it on to each of their runs
    batch,              // batches (--auto-all, --merge-reports) only
    internal            // passed from one copy of the program to another; never shown to users
};

/** One option of the program's command line. The table of them is the one place that says which options
    exist, which take a value and what they do: the command-line checks, `--help` and the manual page are all
   read from it. */
struct ProgramOption
{
    const char* name;      // "--out"
    const char* valueName; // "DIR" for an option followed by its value; nullptr for a switch
    OptionScope scope;
    bool startsAutomation; // its presence makes the run an automation run (a batch, for a batch option)
    const char* help;      // one or two sentences, for --help and the manual page
};

/** Every option, in the order --help lists them. */
const std::vector<ProgramOption>& programOptions();

/** Whether a batch (`--auto-all`, `--merge-reports`) reads the option (--help and --version, answered before
    any run starts, are not counted). */
bool batchReads(const ProgramOption& option);

/** The option of that exact name (case-sensitive), or nullptr. "-h" is "--help". */
const ProgramOption* findProgramOption(const juce::String& name);

/** One exit code of an automation run and what it means. */
struct ExitCodeMeaning
{
    int code;
    const char* meaning;
};

/** The exit codes of an automation run, in the order --help lists them. */
const std::vector<ExitCodeMeaning>& automationExitCodes();
