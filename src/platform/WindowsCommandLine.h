#pragma once
#include <juce_core/juce_core.h>

#include <string>

/** The command line of a Windows process (Windows only): each item quoted so that a program reading its
    arguments the usual way (CommandLineToArgvW, the C runtime) gets the items back unchanged. */
std::wstring windowsCommandLine(const juce::StringArray& commandAndArguments);

/** Text as UTF-16 for the Windows API. */
std::wstring toWide(const juce::String& text);
