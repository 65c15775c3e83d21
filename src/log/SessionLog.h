#pragma once
#include <functional>
#include <juce_data_structures/juce_data_structures.h>
#include <memory>

/** The log file of the current plug-in session: one UTF-8 text file per session, one time-stamped, tagged
   line per event, each flushed at once so the file is complete even when a plug-in brings the process down.

    Every operation takes the log's own recursive lock, so `log` may be called from any thread; opening and
    switching happen on the message thread (session page, start page, application shut-down). */
class SessionLog
{
public:
    /** Where the files go, what time it is and where `logEnabled` lives; the program uses the defaults. */
    struct Environment
    {
        std::function<juce::File()> folder;
        std::function<juce::Time()> now;
        std::function<juce::PropertiesFile&()> settings;
    };

    /** The program's own environment: logFolder(), the local clock and the user settings. */
    static Environment programEnvironment();

    explicit SessionLog(Environment environment);

    /** The program-wide log, created on first use from any thread and never destroyed. */
    static SessionLog& get();

    /** Writes one line when a file is open; any thread. */
    void log(const juce::String& tag, const juce::String& text);

    /** Called (under the log's lock, on the logging thread) for every line logged, whether or not a file is
        open: the sign of life an automation supervisor watches. Set once at start-up. */
    void setLineListener(std::function<void()> listener);

    /** Stores `logEnabled` and saves the settings, then opens a new file for the current session (on) or
       writes a LOG line and closes the file (off). */
    void setEnabled(bool on);

    /** Closes any open file and starts a session for the plug-in, with a file when `logEnabled` (default
     * true). */
    void beginSession(const juce::String& name, const juce::String& path);

    /** Closes any open file and forgets the plug-in. */
    void shutdown();

    bool isOpen() const;

    /** The current or last log file. */
    juce::File currentFile() const;

    /** The session page's log file label: the open file's path, or the text saying logging is off. */
    juce::String logFileLabelText() const;

    /** "Korvane_" + the plug-in name made a legal file name with "_" for spaces + "_" + local time + ".txt".
        Beyond JUCE's legal file name, control characters are left out and the name is cut (between whole
        characters) to 200 bytes of UTF-8, so that the whole name stays within the 255 bytes a file name may
        have: a name in Japanese or Arabic takes two or three bytes a character, an emoji four. */
    static juce::String fileNameFor(const juce::String& pluginName, juce::Time openedAt);

    /** One line as written: local time with three-digit milliseconds, two spaces, [tag], a space, text, CR
     * LF. */
    static juce::String lineFor(juce::Time at, const juce::String& tag, const juce::String& text);

private:
    void writeLine(const juce::String& tag, const juce::String& text);
    void open();
    void close();
    juce::File unusedFileIn(const juce::File& folder, juce::Time openedAt) const;

    const Environment environment;
    juce::CriticalSection lock;
    std::unique_ptr<juce::OutputStream> stream;
    juce::File logFile;
    juce::String pluginName;
    juce::String pluginPath;
    std::function<void()> lineListener;
};
