#pragma once
#include <juce_core/juce_core.h>

/** What the program's command line asks for at start-up (the automation options are read by Automation). */
struct CommandLineOptions
{
    bool automationRun = false;
    bool hasLanguage = false;
    juce::String language; // the value after --lang, when hasLanguage
    int windowWidth = 0;    // both > 0 when --size applies
    int windowHeight = 0;
    juce::File pluginToOpen; // a plain argument: opened as if chosen in the plug-in file chooser
};

/** Reads the argument list (without the program path). Matching is exact and case-sensitive; an option's value
    is the next argument, and an option given as the last argument is ignored. */
CommandLineOptions parseCommandLine(const juce::StringArray& arguments);

/** Parses "WxH"; both numbers must be at least 1. Returns false and leaves the outputs alone otherwise. */
bool parseWindowSize(const juce::String& text, int& width, int& height);
