/*
 * Keeps what a crash handler needs to report a plug-in crash in two forms: a Model of strings and
 * files behind a mutex, which the setters change, and two fixed-size PreparedTexts slots that the
 * handler reads without any lock. Each setter updates the model under modelLock and, except
 * setActivityListener, calls publish(), which rebuilds the unpublished slot and then switches
 * publishedSlot to it. recordCrashAndExit reads the published slot, builds its lines with
 * SignalSafeLine and passes them to the platform calls in crashHandling. Nothing is recorded until
 * install has put the handlers in place and beginSession has turned recording on.
 */
#include "platform/FatalSignalGuard.h"

#include "platform/CrashHandling.h"
#include "platform/ExitCodes.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

namespace
{

// Everything the handler writes, as plain bytes. A path or text longer than its array is cut short.
struct PreparedTexts
{
    bool inSession = false;
    long utcOffsetSeconds = 0;
    char logPath[4096] = {};
    char markerPath[4096] = {};
    char pluginName[1024] = {};
    char activity[1024] = {};
    char otherThreadsActivity[1024] = {};
};

// Two slots, so that the one the handler reads is not the one being rewritten; until the first
// publish, slot 0 holds inSession false.
PreparedTexts slots[2];
std::atomic<int> publishedSlot{0};

// The thread that installed the guard (the message thread), whose crashes `activity` names.
std::atomic<long> installingThread{0};

// What the setters were told, kept as ordinary strings; guarded by `modelLock`.
struct Model
{
    bool inSession = false;
    juce::String pluginName;
    juce::String activity;
    juce::String otherThreadsActivity;
    juce::File logFile;
    juce::File markerFile;
    std::function<void(const juce::String&)> activityListener;
};

std::mutex modelLock;
Model model;

// Cuts at capacity - 1 bytes so the terminator always fits, possibly inside a multi-byte UTF-8
// character: a 2000-byte text in a 1024-byte array keeps 1023 bytes.
void copyText(char* target, size_t capacity, const juce::String& text)
{
    const auto* utf8 = text.toRawUTF8();
    const auto length = std::min(std::strlen(utf8), capacity - 1);
    std::memcpy(target, utf8, length);
    target[length] = 0;
}

// Rebuilds the texts in the slot the handler is not reading, then publishes it. Called with `modelLock` held.
void publish()
{
    // The load and the store both run under modelLock, so two setters never rebuild the same spare
    // slot at once.
    const int spare = 1 - publishedSlot.load();
    auto& texts = slots[spare];
    texts.inSession = model.inSession;
    // The offset is taken here because the handler cannot ask juce for it.
    texts.utcOffsetSeconds = juce::Time::getCurrentTime().getUTCOffsetSeconds();
    // An empty juce::File becomes an empty path, which writeFile treats as "write nothing".
    copyText(texts.logPath, sizeof(texts.logPath),
             model.logFile == juce::File() ? juce::String() : model.logFile.getFullPathName());
    copyText(texts.markerPath, sizeof(texts.markerPath),
             model.markerFile == juce::File() ? juce::String() : model.markerFile.getFullPathName());
    copyText(texts.pluginName, sizeof(texts.pluginName), model.pluginName);
    copyText(texts.activity, sizeof(texts.activity), model.activity);
    copyText(texts.otherThreadsActivity, sizeof(texts.otherThreadsActivity), model.otherThreadsActivity);
    // Stored only after every copy, so the handler never switches to a half-built slot.
    publishedSlot.store(spare);
}

// A fixed-size line built with async-signal-safe appends only.
struct SignalSafeLine
{
    // add writes no terminator; callers put one at min(length, 2047) before using text as a C
    // string.
    char text[2048];
    size_t length = 0;

    void add(const char* part)
    {
        // A part that does not fit is cut short without notice.
        while (*part != 0 && length < sizeof(text))
            text[length++] = *part++;
    }

    void addNumber(long value, int minDigits = 1)
    {
        char digits[24];
        int count = 0;
        if (value < 0)
        {
            add("-");
            value = -value;
        }
        // The do-while makes zero give "0"; digits are collected last digit first, then copied in
        // reverse.
        do
        {
            digits[count++] = (char)('0' + value % 10);
            value /= 10;
        } while (value > 0 && count < (int)sizeof(digits));
        // Pads with zeros: addNumber(7, 2) gives "07" and addNumber(5, 3) gives "005".
        for (; count < minDigits; --minDigits)
            add("0");
        while (count > 0 && length < sizeof(text))
            text[length++] = digits[--count];
    }
};

} // namespace

bool crashHandling::recordCrashAndExit(const char* cause)
{
    // No lock is taken: the crash may have interrupted a thread that holds modelLock.
    const auto& texts = slots[publishedSlot.load()];

    if (!texts.inSession)
        return false;

    long secondOfDay = 0;
    long milliseconds = 0;
    timeOfDay(texts.utcOffsetSeconds, secondOfDay, milliseconds);

    SignalSafeLine message;
    message.add("the plug-in crashed (");
    message.add(cause);
    message.add(") during: ");
    // Only when otherThreadsActivity is set and the crash is on another thread than the installing
    // one; otherwise the activity is named.
    const bool otherThread =
        texts.otherThreadsActivity[0] != 0 && currentThreadId() != installingThread.load();
    const char* activity = otherThread ? texts.otherThreadsActivity : texts.activity;
    message.add(activity);

    // For secondOfDay 45296 and 7 ms the line starts "12:34:56.007  [CRASH] ".
    SignalSafeLine logLine;
    logLine.addNumber(secondOfDay / 3600, 2);
    logLine.add(":");
    logLine.addNumber(secondOfDay / 60 % 60, 2);
    logLine.add(":");
    logLine.addNumber(secondOfDay % 60, 2);
    logLine.add(".");
    logLine.addNumber(milliseconds, 3);
    logLine.add("  [CRASH] ");
    message.text[std::min(message.length, sizeof(message.text) - 1)] = 0;
    logLine.add(message.text);
    logLine.add("\r\n");
    logLine.text[std::min(logLine.length, sizeof(logLine.text) - 1)] = 0;
    const char* logParts[] = {logLine.text};
    // The log is only appended to; writeFile does nothing when no log path was set.
    writeFile(texts.logPath, true, logParts, 1);

    SignalSafeLine stderrLine;
    stderrLine.add("Korvane: ");
    stderrLine.add(message.text);
    stderrLine.add("\n");
    // Written by length, so no terminator is needed here.
    writeStandardError(stderrLine.text, stderrLine.length);

    const char* markerParts[] = {texts.pluginName, "\n", activity, "\n", texts.logPath, "\n"};
    writeFile(texts.markerPath, false, markerParts, 6);
    // exitNow does not return, so false is returned only outside a session.
    exitNow(ExitCode::crashed);
}

void FatalSignalGuard::install(const juce::File& markerFile)
{
    // Stored before the handlers exist, so any crash they catch can be compared with it.
    installingThread.store(crashHandling::currentThreadId());
    {
        const std::lock_guard<std::mutex> lock(modelLock);
        model.markerFile = markerFile;
        // The folder is made now because the handler's open does not create directories.
        markerFile.getParentDirectory().createDirectory();
        publish();
    }

    crashHandling::installHandlers();
}

void FatalSignalGuard::beginSession(const juce::String& pluginName)
{
    {
        const std::lock_guard<std::mutex> lock(modelLock);
        model.inSession = true;
        model.pluginName = pluginName;
        model.otherThreadsActivity.clear();
    }
    // setActivity publishes, carrying inSession, the name and the cleared other-threads activity
    // along with "loading".
    setActivity("loading");
}

void FatalSignalGuard::endSession()
{
    const std::lock_guard<std::mutex> lock(modelLock);
    model.inSession = false;
    model.pluginName.clear();
    model.activity.clear();
    model.otherThreadsActivity.clear();
    publish();
}

void FatalSignalGuard::setActivity(const juce::String& activity)
{
    const std::lock_guard<std::mutex> lock(modelLock);
    model.activity = activity;
    publish();

    // Runs with modelLock still held, so the listener must not call the guard's setters.
    if (model.activityListener)
        model.activityListener(activity);
}

void FatalSignalGuard::setOtherThreadsActivity(const juce::String& activity)
{
    const std::lock_guard<std::mutex> lock(modelLock);
    model.otherThreadsActivity = activity;
    publish();
}

void FatalSignalGuard::setLogFile(const juce::File& logFile)
{
    const std::lock_guard<std::mutex> lock(modelLock);
    model.logFile = logFile;
    publish();
}

void FatalSignalGuard::setActivityListener(std::function<void(const juce::String& activity)> listener)
{
    const std::lock_guard<std::mutex> lock(modelLock);
    // Not published: the handler never uses the listener.
    model.activityListener = std::move(listener);
}

std::optional<CrashMarker> FatalSignalGuard::takeMarker(const juce::File& markerFile)
{
    if (!markerFile.existsAsFile())
        return std::nullopt;

    juce::StringArray lines;
    lines.addLines(markerFile.loadFileAsString());
    // Deleted before it is checked, so an unreadable marker is not found again at the next start.
    markerFile.deleteFile();

    // An empty first line counts as no marker; missing later lines come out as empty strings.
    if (lines.isEmpty() || lines[0].isEmpty())
        return std::nullopt;

    return CrashMarker{lines[0], lines[1], lines[2]};
}
