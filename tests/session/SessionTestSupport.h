#pragma once
#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

/** Helpers of the session tests. The test thread is the message thread. */

/** Runs the message loop until `done` holds or `timeoutMs` have passed; returns whether it holds. */
bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 30000);

/** Runs the message loop for about `ms`. */
void pumpFor(int ms);

/** The texts of the log file's lines with that tag, without time stamp and tag, in file order. */
juce::StringArray taggedTexts(const juce::File& logFile, const juce::String& tag);

/** The kernel id of the calling thread, as the fixtures' lifecycle record writes it. */
int currentThreadId();
