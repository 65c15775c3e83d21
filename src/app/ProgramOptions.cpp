/*
 * Holds the one table of command-line options, each row with a name, a value placeholder or null,
 * a scope, a flag and the help text, plus the table of automation exit codes and their meanings.
 * Both are function-local statics built on first call, so the references and element pointers
 * handed out stay valid for the whole run. findProgramOption looks names up in the option table,
 * accepting -h for --help, and batchReads says which scopes a batch reads. The help and manual
 * texts are generated from these rows.
 */
#include "app/ProgramOptions.h"

#include "automation/AutomationSupervisor.h"
#include "platform/ExitCodes.h"
#include "selection/PluginFileReader.h"

// A function-local static is built once, thread-safely, and lives until exit, which is what lets
// findProgramOption return pointers into it.
const std::vector<ProgramOption>& programOptions()
{
    // New options are new rows; --help, the manual page and the checks of the command line follow.
    static const std::vector<ProgramOption> options{
        {"--lang", "en|ja", OptionScope::everyRun, false,
         "The interface language for this run: ja Japanese, any other value English. It is not stored."},
        {"--size", "WxH", OptionScope::everyRun, false,
         "The window size, for example 1000x700; values below 1 or text that is not a size are ignored."},
        {"--help", nullptr, OptionScope::everyRun, false,
         "Print the usage and exit. Nothing is opened and no setting is touched."},
        {"--version", nullptr, OptionScope::everyRun, false,
         "Print the program's name and version and exit."},

        {"--auto", "PLUGIN", OptionScope::automation, true,
         "Examine PLUGIN (a .vst3 file or bundle folder) without a user: wait for the analysis and the extra "
         "checks, play it for the audio test, measure its latency, save screenshots of every tab, write "
         "report.txt and report.json and end."},
        {"--out", "DIR", OptionScope::automationAndBatch, false,
         "Where the reports and screenshots go, created with its parents (default auto_out in the working "
         "folder)."},
        {"--tag", "T", OptionScope::automation, false, "Put T in front of every screenshot's file name."},
        {"--seconds", "S", OptionScope::automationAndBatch, false,
         "The length of the audio test in seconds (default 6; a number of at least 0)."},
        {"--index", "N", OptionScope::automation, false,
         "Which plug-in of a file that holds several to examine, counted from 0."},
        {"--driver", "NAME", OptionScope::automationAndBatch, false,
         "Play on the first offered device type whose name contains NAME in any case (for example jack); "
         "the device's outputs are silenced."},
        {"--fmt", "N", OptionScope::automation, false,
         "Choose N input channels for the plug-in on the Audio Test tab, when offered."},
        {"--openvst", nullptr, OptionScope::automation, false,
         "Open the plug-in's editor during the audio test."},
        {"--no-screenshots", nullptr, OptionScope::automationAndBatch, false,
         "Take no screenshots and skip their waits; report.json says so. With --seconds 0 the quickest full "
         "examination."},
        {"--fail-on-faults", nullptr, OptionScope::automationAndBatch, false,
         "Exit with 5 when the analysis or the extra checks found a fault (after writing both reports)."},
        {"--hang-limit", "S", OptionScope::automationAndBatch, false,
         "End the run with 7 when it shows no progress for S seconds (default 300)."},

        {"--baseline", "PATH", OptionScope::automationAndBatch, false,
         "Compare this run with an earlier one: for --auto its report.json (or the folder holding it), for "
         "--auto-all its summary.json (or its folder), each plug-in with its own earlier run. Verdicts, "
         "latency, the response curves and the CPU load are compared, each within its tolerance; the "
         "comparison is written into the reports (report.json, report.txt, summary.json, junit.xml, "
         "index.html)."},
        {"--tolerance-db", "DB", OptionScope::automationAndBatch, false,
         "How far the magnitude response may move at any frequency (default 0.1 dB)."},
        {"--tolerance-phase", "DEG", OptionScope::automationAndBatch, false,
         "How far the phase response may move (default 2 degrees)."},
        {"--tolerance-thd-db", "DB", OptionScope::automationAndBatch, false,
         "How far THD may move at any level (default 1 dB)."},
        {"--tolerance-static-db", "DB", OptionScope::automationAndBatch, false,
         "How far the static curve may move at any input level (default 0.1 dB)."},
        {"--tolerance-percent", "P", OptionScope::automationAndBatch, false,
         "How far attack and release may move, in percent of the baseline's (default 10)."},
        {"--tolerance-cpu-percent", "P", OptionScope::automationAndBatch, false,
         "How far the plug-in's CPU load in the audio test may move, in percent of the baseline's (default "
         "50); "
         "compared only when both runs played on the same driver at the same block size."},
        {"--tolerance-latency", "N", OptionScope::automationAndBatch, false,
         "How many samples the reported and the measured latency may move (default 0: exactly the same)."},
        {"--fail-on-regressions", nullptr, OptionScope::automationAndBatch, false,
         "With --baseline: exit with 8 when a compared quantity moved beyond its tolerance or a verdict "
         "became "
         "a failure (after writing the reports)."},

        {"--auto-all", nullptr, OptionScope::batch, true,
         "Examine every plug-in class of each PATH (a .vst3 file or bundle, or a folder searched with its "
         "sub-folders), each in an automation run of its own with its reports in a folder of its own below "
         "--out, and write summary.json, junit.xml and index.html there as the runs end. Ends with the "
         "highest exit code of its runs, 0 when all passed."},
        {"--merge-reports", nullptr, OptionScope::batch, true,
         "Merge the summaries of each DIR (the batch folders of the shards of one collection) into one "
         "summary.json, junit.xml and index.html in --out; ends like a batch over all their runs."},
        {"--jobs", "N", OptionScope::batch, false,
         "How many runs at once, a whole number of at least 1 (default: the number of cores)."},
        {"--shard", "K/N", OptionScope::batch, false,
         "Examine only the plug-ins at positions K, K+N, K+2N... (1 <= K <= N) of the collection sorted by "
         "file path and class index, for a CI matrix of N machines."},

        {supervisedOption, nullptr, OptionScope::internal, false, "The watched copy of an automation run."},
        {crashMarkerOption, "FILE", OptionScope::internal, false,
         "Where the watched copy's crash handler leaves its record for the supervisor."},
        {describeOption, "PATH", OptionScope::internal, false, "The child that reads a plug-in file."},
    };
    return options;
}

// For example --out and --jobs give true, while --tag, the everyRun rows and the internal rows
// give false.
bool batchReads(const ProgramOption& option)
{
    return option.scope == OptionScope::automationAndBatch || option.scope == OptionScope::batch;
}

const ProgramOption* findProgramOption(const juce::String& name)
{
    // -h is the only short alias; any other name must match a row's name exactly, case included.
    const auto wanted = name == "-h" ? juce::String("--help") : name;

    for (const auto& option : programOptions())
        if (wanted == option.name)
            return &option;

    // Null when no row matches, for example "--Help" or "-v".
    return nullptr;
}

const std::vector<ExitCodeMeaning>& automationExitCodes()
{
    // Listed in this order by both --help and the manual page; the meanings are sentence fragments
    // because they follow the padded number in the help and the .B code in troff.
    static const std::vector<ExitCodeMeaning> codes{
        {ExitCode::reportWritten, "the reports were written"},
        {ExitCode::reportNotWritten, "the report files could not be written at the end"},
        {ExitCode::couldNotOpen, "the plug-in could not be opened (a missing file, no plug-in of that "
                                 "index), or an option is unknown, "
                                 "lacks its value or has one that cannot be used"},
        {ExitCode::loadFailed, "loading the plug-in failed"},
        {ExitCode::analysisTimedOut, "the analysis did not finish within 180 s"},
        {ExitCode::faultsFound, "faults were found (only with --fail-on-faults)"},
        {ExitCode::crashed, "the plug-in crashed the run; the reports name the step"},
        {ExitCode::hung, "the run hung longer than the hang limit; the reports name the step"},
        {ExitCode::regressions, "a compared quantity moved beyond its tolerance (only with --baseline and "
                                "--fail-on-regressions)"},
    };
    return codes;
}
