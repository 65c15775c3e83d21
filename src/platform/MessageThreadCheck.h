#pragma once
#include <functional>

/** Checks the "message thread only" contract at the entry points that state it. The check is live in every
    build (one comparison); what a breach does is the program's choice: by default JUCE's assertion (a debug
    build stops there, a release build does nothing), and in the tests a failure of the running test.

    Outside the message loop's life (no message manager yet, or gone) nothing is checked. */
namespace MessageThreadCheck
{
/** Replaces what happens on a breach; `where` names the entry point. Set before other threads run. */
void onBreach(std::function<void(const char* where)> handler);

/** Reports a breach when a message manager exists and the calling thread is not its message thread. */
void require(const char* where);
} // namespace MessageThreadCheck
