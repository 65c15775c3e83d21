/*
 * Message-loop pumps and log-line readers for the session tests, which run on the message thread.
 */
#include "SessionTestSupport.h"

#include "FixtureSystem.h"

bool pumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;

    // The condition is tested before the deadline, so a condition that already holds returns true
    // even with a zero timeout.
    while (!done())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return false;

        // Each turn runs the loop for at most 10 ms, so the timeout can be overrun by about one
        // turn.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }

    return true;
}

void pumpFor(int ms)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + ms;

    while (juce::Time::getMillisecondCounterHiRes() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
}

juce::StringArray taggedTexts(const juce::File& logFile, const juce::String& tag)
{
    juce::StringArray texts;
    // Only the text after the first occurrence of this marker is kept, which removes the time
    // stamp and the tag.
    const auto marker = "  [" + tag + "] ";

    for (const auto& line : juce::StringArray::fromLines(logFile.loadFileAsString()))
        if (line.contains(marker))
            texts.add(line.fromFirstOccurrenceOf(marker, false, false));

    return texts;
}

int currentThreadId()
{
    // The id the fixtures write into their lifecycle record.
    return fixtureThreadId();
}
