/*
 * Helpers that search the program's log and report lines as plain text, and expose the fixtures'
 * thread id so tests can compare it with the record.
 */
#include "support/LogLines.h"

#include "FixtureSystem.h"

juce::StringArray taggedTexts(const juce::File& logFile, const juce::String& tag)
{
    juce::StringArray texts;
    // A line like "t  [Audio] opened" gives "opened" for the tag Audio.
    const auto marker = "  [" + tag + "] ";

    for (const auto& line : juce::StringArray::fromLines(logFile.loadFileAsString()))
        if (line.contains(marker))
            texts.add(line.fromFirstOccurrenceOf(marker, false, false));

    return texts;
}

juce::String lineStartingWith(const juce::StringArray& lines, const juce::String& start)
{
    for (const auto& line : lines)
        if (line.startsWith(start))
            return line;

    return {};
}

int currentThreadId()
{
    // The id the fixtures write into their lifecycle record.
    return fixtureThreadId();
}
