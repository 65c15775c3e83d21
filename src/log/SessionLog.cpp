#include "log/SessionLog.h"

#include "look/AppSettings.h"
#include "look/LanguageTable.h"
#include "platform/FatalSignalGuard.h"
#include "platform/LogStream.h"
#include "platform/SystemFolders.h"

namespace
{
// The log stream is unbuffered: every write goes straight to the file, so a line is in the file as soon as it
// is written, even if the process dies on the next instruction. No flush after a line: flush also syncs the
// file to the disk (fsync), which survives nothing more than a plain write does when only the process ends,
// and costs milliseconds a line on a busy disk (hundreds of lines at the end of an analysis).
const unsigned char byteOrderMark[] = {0xef, 0xbb, 0xbf};

// A file name holds at most 255 bytes; the rest of a log file's name takes at most 32 of them ("Korvane_",
// the time stamp, the number of a second file within one second, ".txt").
constexpr size_t maxNameBytes = 200;

juce::String fileNamePartFor(const juce::String& pluginName)
{
    juce::String part;
    size_t bytes = 0;

    const auto legal = juce::File::createLegalFileName(pluginName);

    for (auto remaining = legal.getCharPointer(); !remaining.isEmpty();)
    {
        const auto character = remaining.getAndAdvance();

        if (character < 0x20 || character == 0x7f)
            continue;

        const auto piece = character == ' ' ? juce::String("_") : juce::String::charToString(character);
        bytes += piece.getNumBytesAsUTF8();

        if (bytes > maxNameBytes)
            break;

        part += piece;
    }

    return part;
}
} // namespace

SessionLog::Environment SessionLog::programEnvironment()
{
    return {logFolder, juce::Time::getCurrentTime, AppSettings::user};
}

SessionLog::SessionLog(Environment environmentToUse) : environment(std::move(environmentToUse)) {}

SessionLog& SessionLog::get()
{
    // Never destroyed: log lines may still come in while static objects are being torn down.
    static auto* instance = new SessionLog(programEnvironment());
    return *instance;
}

void SessionLog::log(const juce::String& tag, const juce::String& text)
{
    const juce::ScopedLock scope(lock);
    writeLine(tag, text);

    if (lineListener)
        lineListener();
}

void SessionLog::setLineListener(std::function<void()> listener)
{
    const juce::ScopedLock scope(lock);
    lineListener = std::move(listener);
}

void SessionLog::setEnabled(bool on)
{
    auto& settings = environment.settings();
    settings.setValue(AppSettings::logEnabled, on);
    settings.saveIfNeeded();

    const juce::ScopedLock scope(lock);

    if (on && pluginName.isNotEmpty() && stream == nullptr)
        open();

    if (!on && stream != nullptr)
    {
        writeLine("LOG", "logging turned off");
        close();
    }
}

void SessionLog::beginSession(const juce::String& name, const juce::String& path)
{
    const juce::ScopedLock scope(lock);
    close();
    pluginName = name;
    pluginPath = path;

    if (environment.settings().getBoolValue(AppSettings::logEnabled, AppSettings::defaultLogEnabled))
        open();
}

void SessionLog::shutdown()
{
    const juce::ScopedLock scope(lock);
    close();
    pluginName.clear();
    pluginPath.clear();
}

bool SessionLog::isOpen() const
{
    const juce::ScopedLock scope(lock);
    return stream != nullptr;
}

juce::File SessionLog::currentFile() const
{
    const juce::ScopedLock scope(lock);
    return logFile;
}

juce::String SessionLog::logFileLabelText() const
{
    const juce::ScopedLock scope(lock);
    return stream != nullptr ? tr("Log file:") + " " + logFile.getFullPathName()
                             : tr("Log: off (the Log check is off)");
}

juce::String SessionLog::fileNameFor(const juce::String& pluginName, juce::Time openedAt)
{
    return "Korvane_" + fileNamePartFor(pluginName) + "_" + openedAt.formatted("%Y%m%d_%H%M%S") + ".txt";
}

juce::String SessionLog::lineFor(juce::Time at, const juce::String& tag, const juce::String& text)
{
    return at.formatted("%H:%M:%S") + "." + juce::String(at.getMilliseconds()).paddedLeft('0', 3) + "  [" +
           tag + "] " + text + "\r\n";
}

void SessionLog::writeLine(const juce::String& tag, const juce::String& text)
{
    if (stream == nullptr)
        return;

    const auto line = lineFor(environment.now(), tag, text);
    stream->write(line.toRawUTF8(), line.getNumBytesAsUTF8());
}

void SessionLog::open()
{
    const auto folder = environment.folder();
    if (!folder.createDirectory())
        return;

    const auto file = unusedFileIn(folder, environment.now());
    auto newStream = openLogStream(file);
    if (newStream == nullptr)
        return;

    newStream->write(byteOrderMark, sizeof(byteOrderMark));

    logFile = file;
    stream = std::move(newStream);
    FatalSignalGuard::setLogFile(logFile);
    writeLine("START", "Korvane v" JUCE_APPLICATION_VERSION_STRING " | plug-in \"" + pluginName + "\" | " +
                           pluginPath);
}

void SessionLog::close()
{
    if (stream == nullptr)
        return;

    writeLine("END", "log closed");
    stream->flush();
    stream.reset();
    FatalSignalGuard::setLogFile({});
}

juce::File SessionLog::unusedFileIn(const juce::File& folder, juce::Time openedAt) const
{
    // Two files of one plug-in opened within the same second (logging switched off and on again quickly)
    // would share a name; the later one gets a number so the earlier one keeps its lines.
    const auto name = fileNameFor(pluginName, openedAt);
    auto file = folder.getChildFile(name);

    for (int number = 2; file.exists(); ++number)
        file = folder.getChildFile(name.upToLastOccurrenceOf(".txt", false, false) + "_" +
                                   juce::String(number) + ".txt");

    return file;
}
