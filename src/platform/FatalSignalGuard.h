#pragma once
#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

/** What a crash record left behind for the next start: the plug-in, what it was doing and its log file (empty
    when logging was off). */
struct CrashMarker
{
    juce::String pluginName;
    juce::String activity;
    juce::String logFile;
};

/** Catches the fatal signals of a crashing plug-in (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT; on Windows the
    unhandled structured exceptions of those kinds and abort()) while a plug-in session is running and ends
   the process with a record of what was running: one CRASH line appended to the session's log file, the same
   text on stderr, the marker file for the next start, then exit code 6.

    The handler only calls async-signal-safe functions (open, write, fsync, close, clock_gettime, _exit; on
    Windows file and time calls that use no heap) on texts prepared in advance: every setter below rebuilds
    them in the spare one of two slots and then publishes that slot atomically. A handler therefore reads a
    complete set unless two more setters run on another thread while it is still reading (the second rebuilds
    the slot it reads); with the setters on the message thread, a crash there always reads a complete set, a
    crash elsewhere almost always. Outside a session a crash takes the course endProcessOnCrash() gives it
    (the process dies by the signal, on Windows with the exception's code, as the list scan's crash record
    expects).

    The setters may be called from any thread (the program calls them on the message thread); they allocate
   and take a mutex, so never from the audio thread. */
class FatalSignalGuard
{
public:
    /** Installs the handler for the five signals and an alternate signal stack for the calling thread, so
       that a stack overflow on that thread is caught too. The marker file is written there on a crash. Called
       on the message thread, whose crashes setActivity() names. */
    static void install(const juce::File& markerFile);

    /** A plug-in session begins: its name goes into the marker; the activity starts as "loading". */
    static void beginSession(const juce::String& pluginName);

    /** The session has ended: the signals keep their default action again. */
    static void endSession();

    /** What the plug-in is being asked to do now ("loading", a probe step's label, "audio processing",
        "editor"). */
    static void setActivity(const juce::String& activity);

    /** What the plug-in does on the threads other than the one that installed the guard (the engine's
        "audio processing" once it plays): a crash on such a thread names this instead of the activity above,
        which then tells what the message thread asks. Empty (at a session's start): the activity names every
        crash. */
    static void setOtherThreadsActivity(const juce::String& activity);

    /** The session's open log file, or an empty file while none is open. */
    static void setLogFile(const juce::File& logFile);

    /** Called with every new activity, on the thread that set it (the sign of progress an automation
        supervisor watches). Set once at start-up. */
    static void setActivityListener(std::function<void(const juce::String& activity)> listener);

    /** Reads and deletes the marker file; nothing when there is none. */
    static std::optional<CrashMarker> takeMarker(const juce::File& markerFile);
};
