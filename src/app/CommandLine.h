#pragma once
#include "automation/BatchOptions.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <ostream>

/** What the program's command line asks for at start-up (the automation options are read by Automation). */
struct CommandLineOptions
{
    bool automationRun = false;
    bool hasLanguage = false;
    juce::String language; // the value after --lang, when hasLanguage
    int windowWidth = 0;   // both > 0 when --size applies
    int windowHeight = 0;
    juce::File pluginToOpen; // a plain argument: opened as if chosen in the plug-in file chooser
    juce::File crashMarker;  // "--crash-marker", given by an automation run's supervisor; empty otherwise
};

/** Reads the argument list (without the program path) by the option table (ProgramOptions.h). Matching is
    exact and case-sensitive; an option's value is the next argument unless that is missing or itself an
    option ("--..."), and an option without its value is ignored. */
CommandLineOptions parseCommandLine(const juce::StringArray& arguments);

/** Parses "WxH"; both numbers must be at least 1. Returns false and leaves the outputs alone otherwise. */
bool parseWindowSize(const juce::String& text, int& width, int& height);

/** What the checks of a command line found, before anything starts. */
struct CommandLineCheck
{
    bool helpWanted = false;    // "--help" or "-h" anywhere
    bool versionWanted = false; // "--version" anywhere
    bool automationRun = false; // an automation run or a batch: no window, and problems end it
    bool batchRun = false;      // "--auto-all" or "--merge-reports"
    juce::StringArray
        problems; // one message per unknown option, option without its value or misplaced option
};

/** Checks every argument against the option table. An unknown option's message suggests the nearest known
    one; an option that the kind of run does not read is a problem too (it would do nothing there). */
CommandLineCheck checkCommandLine(const juce::StringArray& arguments);

/** The known option a mistyped `unknown` most likely meant (a small edit away, case ignored, or the only
    option it begins), or "" when no option is near. Internal options are never suggested. */
juce::String nearestOption(const juce::String& unknown);

/** A batch's command line as the option table reads it: the options with their values, and the plain
    arguments. */
BatchCommandLine batchCommandLine(const juce::StringArray& arguments);

/** Settles what must be settled before the program starts: --help and --version print to `out`; the
    problems of the command line go to `err`, as errors in an automation run and as warnings in a window run.
    Returns the exit code when the program must end now (0 after --help or --version, 2 for an automation
    run with a problem), or nothing when it goes on. `programName` is the name the help's usage lines show. */
std::optional<int> answerBeforeStart(const juce::StringArray& arguments, const juce::String& programName,
                                     std::ostream& out, std::ostream& err);
