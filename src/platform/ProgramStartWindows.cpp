/*
 * Ignores main's arguments and leaves JUCE to read the process's wide command line itself.
 */
#include "platform/ProgramStart.h"

#include <windows.h>

#include <shellapi.h>

juce::StringArray programArguments(int, char*[])
{
    juce::StringArray arguments;
    int count = 0;

    // Index 0 is the program; when splitting fails the list stays empty, and the array is freed
    // with LocalFree.
    if (auto** wide = CommandLineToArgvW(GetCommandLineW(), &count))
    {
        for (int i = 1; i < count; ++i)
            arguments.add(juce::String(wide[i]));
        LocalFree(wide);
    }

    return arguments;
}

int runJuceApplication(int, char*[])
{
    return juce::JUCEApplicationBase::main();
}
