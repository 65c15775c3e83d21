#pragma once
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_graphics/juce_graphics.h>

#include <functional>

class Examination;

/** What an automation run needs of the program around it, given by the application that owns both: where an
    examination is opened and found and, in a run with a window, the window's picture and the views the
    screenshots show. A run without a display leaves the window's part empty. Message thread. */
struct AutomationHost
{
    /** Opens the examination of one plug-in (on a session page when there is a window) and starts it. */
    std::function<void(const juce::PluginDescription&)> openExamination;

    /** The examination opened; null before, and once its page was closed. */
    std::function<Examination*()> examination;

    // The window's part: all set, or all empty without a window.

    /** The window's content as the screenshots keep it. */
    std::function<juce::Image()> picture;

    /** Brings the session page's tab to the front (0 Info ... 4 Response). */
    std::function<void(int tab)> showTab;

    /** Shows the Channels tab's speaker tables, or its in / out matrix instead. */
    std::function<void(bool speakerTables)> showSpeakerTables;

    /** The number of top-level windows the program shows (the main window, an editor, a message box). */
    std::function<int()> topLevelWindows;

    bool hasWindow() const { return picture != nullptr; }
};
