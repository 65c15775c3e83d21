#pragma once
#include "support/PrivateDisplay.h"
#include "support/ScopedEnvironment.h"
#include "support/TemporaryHome.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

/** Batch commands of the real program ("--auto-all ..." or "--merge-reports ...") on a display (or with none)
    and in a temporary home of their own, each waited for until it ends. */
class BatchRun
{
public:
    /** With `withDisplay` false the program finds no display at all (DISPLAY unset). */
    explicit BatchRun(bool withDisplay = true);

    /** Runs the program with `arguments` and returns its exit code (-1 when it was killed after the
        time-out); its standard output and error, together, are then in output(). */
    int run(const juce::StringArray& arguments, int timeoutMs = 240000);

    const juce::String& output() const { return text; }
    const juce::File& homeFolder() const { return home.folder(); }

    /** A folder in the home holding copies of these bundles (full paths), created on first use. */
    juce::File collection(const juce::String& name, const juce::StringArray& bundles) const;

private:
    std::optional<PrivateDisplay> display;
    ScopedEnvironment noDisplay;
    TemporaryHome home;
    juce::String text;
};

/** A program started for a test (chromium, python3) and waited for: its exit code (-1 after the time-out,
    when it is killed) and everything it wrote. */
int runTool(const juce::StringArray& command, juce::String& output, int timeoutMs = 60000);
