#pragma once
#include <juce_core/juce_core.h>

/** The program's command-line arguments without the program's name, as main() received them: UTF-8 on Linux;
    on Windows read again from the process's wide command line, since main's arguments there are in the
    local code page and lose what it cannot show. */
juce::StringArray programArguments(int argc, char* argv[]);
