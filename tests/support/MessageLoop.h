#pragma once
#include <juce_events/juce_events.h>

#include <functional>

/** Waiting in the tests, whose thread is the message thread. */

/** Runs the message loop until `done` holds or `timeoutMs` have passed; returns whether it holds. */
bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 30000);

/** Runs the message loop for about `ms`. */
void pumpFor(int ms);

/** Sleeps in steps of 5 ms, without running the message loop, until `done` holds or `timeoutMs` have passed;
    returns whether it holds. For what other threads or processes do. */
bool waitFor(const std::function<bool()>& done, int timeoutMs = 20000);
