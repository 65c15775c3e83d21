/*
 * Passes main's arguments through as UTF-8 and to JUCE's own entry point.
 */
#include "platform/ProgramStart.h"

juce::StringArray programArguments(int argc, char* argv[])
{
    juce::StringArray arguments;
    // Starts at 1 to skip the program's name.
    for (int i = 1; i < argc; ++i)
        arguments.add(juce::CharPointer_UTF8(argv[i]));
    return arguments;
}

int runJuceApplication(int argc, char* argv[])
{
    return juce::JUCEApplicationBase::main(argc, (const char**)argv);
}
