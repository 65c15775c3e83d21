#pragma once
#include <juce_core/juce_core.h>

/** The options of an automation run, read from the program's argument list. Message thread (start-up). */
struct AutomationOptions
{
    juce::String tag;              // "--tag": prefix of every screenshot file name
    juce::String driverName;       // "--driver": device type to choose (a part of its name, case ignored)
    bool openEditorWanted = false; // "--openvst": open the plug-in editor during the audio test
    bool failOnFaults = false;     // "--fail-on-faults": exit code 5 when the analysis found a fault
    bool screenshotsWanted =
        true;                 // false with "--no-screenshots": no screenshot phases and none of their waits
    int inChannelsWanted = 0; // "--fmt": input channel count to choose on the Audio Test tab (0 = leave it)
    juce::File targetFile;    // the argument after "--auto"; empty when there is none
    juce::File outFolder;     // "--out", default the working directory's "auto_out"
    double seconds = 6.0;     // "--seconds": length of the audio test
    int pluginIndex = 0;      // "--index": which plug-in of the file to open
    double analysisLimitSeconds = 180.0;

    /** Not empty when an option's value cannot be used ("--seconds" that is not a number of at least 0); the
        run then stops before it opens anything. */
    juce::String problem;
};

/** Reads the options: an option's value is the argument right after its first exact, case-sensitive match; a
    missing option or one given as the last argument keeps its default. "--fmt" and "--index" are read as
    integers (text that is not a number gives 0); relative paths are taken from `workingFolder`. */
AutomationOptions parseAutomationOptions(const juce::StringArray& arguments, const juce::File& workingFolder);

/** True when the run shows windows: screenshots (the default) or the plug-in's editor ("--openvst"). A run
    without them needs no display. */
bool needsWindow(const AutomationOptions& options);

/** The analysis time limit in seconds: 180, unless the environment variable KORVANE_TEST_ANALYSIS_LIMIT holds
    a positive number. That variable exists for the program's own tests only (they cannot wait three minutes
   for a time-out); users have no reason to set it. */
double analysisLimitSecondsFromEnvironment();

/** Creates the output folder with its parents and checks that a file can be written in it. "" when it is
    usable, else the reason. */
juce::String prepareOutFolder(const juce::File& folder);
