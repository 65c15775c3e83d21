#pragma once
#include <juce_core/juce_core.h>

/** Runs the built Korvane program as a child process on the current X display, finds its main window, and
    closes it the way a window manager's close button does (WM_DELETE_WINDOW). For end-to-end tests. */
class AppProcess
{
public:
    struct Geometry
    {
        int x = 0, y = 0, width = 0, height = 0;
    };

    /** Starts the program with the arguments; the environment (HOME etc.) is inherited. Its standard error
       goes to `errorOutput` when one is given, else nowhere. `program` is the built Korvane unless another
       copy (an installed one) is given. */
    explicit AppProcess(const juce::StringArray& arguments, const juce::File& errorOutput = {},
                        const juce::File& program = {});
    ~AppProcess();

    /** Waits until a top-level window with this title is mapped; false after the timeout. */
    bool waitForWindow(const juce::String& title, int timeoutMs = 20000);

    /** The number of this process's mapped top-level windows of that title (its message boxes share the
     * title). */
    int countWindows(const juce::String& title) const;

    /** The place on the screen of this process's first mapped window of that title (its main window by
        default); all zero when there is none. */
    Geometry geometry(const juce::String& title = "Korvane") const;

    /** Asks this process's windows of that title to close, as a window manager's close button does; false
       when there is none. */
    bool closeWindow(const juce::String& title) const;

    /** Writes a PNG of the whole screen (the program's windows are all there is under Xvfb). */
    bool screenshot(const juce::File& png) const;

    /** Asks the windows to close, as a window manager's close button does, until the process ends; returns
       its exit code, or -1 on time-out. */
    int close(int timeoutMs = 20000);

    bool isRunning();

    /** Waits for the program to end by itself; its exit code, or -1 when it still runs after the timeout. */
    int waitForExitCode(int timeoutMs);

    /** The program's process id (kept after it has ended). */
    int processId() const { return startedPid; }

private:
    bool waitForExit(int timeoutMs);

    int pid = -1;
    int startedPid = -1;
    int exitCode = -1;
};
