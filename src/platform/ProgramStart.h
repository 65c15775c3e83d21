#pragma once
#include <juce_events/juce_events.h>

/** The program's command-line arguments without the program's name, as main() received them: UTF-8 on Linux;
    on Windows read again from the process's wide command line, since main's arguments there are in the
    local code page and lose what it cannot show. */
juce::StringArray programArguments(int argc, char* argv[]);

/** Runs JUCE's application (juce::JUCEApplicationBase::createInstance set before) until it quits and returns
    its exit code. On Linux JUCE takes the command line from main's arguments; on Windows it reads the
    process's command line itself. */
int runJuceApplication(int argc, char* argv[]);
