#pragma once
#include "support/ScopedEnvironment.h"

#include <juce_core/juce_core.h>

/** A virtual X display of the test's own (Xvfb, 1920 x 1080 x 24) for the life of a test. DISPLAY points at
   it while it exists, so programs started by the test (AppProcess) and UserInput use it, and a test that
   moves the pointer or takes screenshots never meets another test's windows. The test program's own JUCE
   components stay on the display it started with. The server is killed and reaped by the destructor. */
class PrivateDisplay
{
public:
    PrivateDisplay();
    ~PrivateDisplay();

    /** False when Xvfb could not be started; the test should fail with that. */
    bool isRunning() const { return serverPid > 0; }

    /** ":N", the display's name. */
    const juce::String& name() const { return displayName; }

private:
    int serverPid = -1;
    juce::String displayName;
    ScopedEnvironment environment;

    JUCE_DECLARE_NON_COPYABLE(PrivateDisplay)
};
