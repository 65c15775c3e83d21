#pragma once
#include <juce_core/juce_core.h>

/** Opens the folder in the desktop's file browser (xdg-open; Explorer on Windows) without waiting for it.
    Message thread. */
void showFolderInFileBrowser(const juce::File& folder);

/** Starts a program found on PATH with the given arguments, each passed as it is (no shell), in a session of
   its own, and does not wait for it; the exit status is collected in the background so no zombie is left.
   Returns false when the program could not be started. */
bool startDetachedProcess(const juce::StringArray& commandAndArguments);
