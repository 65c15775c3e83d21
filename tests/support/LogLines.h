#pragma once
#include <juce_core/juce_core.h>

/** Reading the lines the program writes: its session log and its reports. */

/** The texts of the log file's lines with that tag, without time stamp and tag, in file order. */
juce::StringArray taggedTexts(const juce::File& logFile, const juce::String& tag);

/** The first line that starts with `start`, or "" when none does. */
juce::String lineStartingWith(const juce::StringArray& lines, const juce::String& start);

/** The kernel id of the calling thread, as the fixtures' lifecycle record writes it. */
int currentThreadId();
