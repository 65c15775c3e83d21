#include "platform/ExitCodes.h"
#include "platform/FatalSignalGuard.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>

namespace
{
struct ExceptionCase
{
    const char* name;
    DWORD code;
    const char* text; // how the CRASH line names it
    bool fromAnotherThread;
};

// The death test's child (a new process on Windows): a session whose log already holds a line, a plug-in
// doing something, then the exception, which nobody handles. The child never returns from here.
void crashInSession(const juce::File& folder, const ExceptionCase& c)
{
    FatalSignalGuard::install(folder.getChildFile("settings/LastCrash.txt"));
    FatalSignalGuard::beginSession("Fixture Crash");
    FatalSignalGuard::setLogFile(folder.getChildFile("session.txt"));
    FatalSignalGuard::setActivity("sample rate 96000");
    FatalSignalGuard::setOtherThreadsActivity("audio processing");

    const auto raise = [code = c.code] { RaiseException(code, EXCEPTION_NONCONTINUABLE, 0, nullptr); };
    // Another thread is one JUCE starts, as the audio thread is: a plug-in runs on those. (A MinGW
    // std::thread ends a faulting process with code 1 before any filter sees the exception; the program
    // starts none that run plug-in code.)
    if (c.fromAnotherThread)
    {
        juce::Thread::launch(raise);
        juce::Thread::sleep(30000);
    }
    else
        raise();
    std::_Exit(99);
}

// One exception nobody handles, in a child process: code 6, the CRASH line after the log's earlier line, the
// marker naming the plug-in, what it was doing and the log.
void expectCrashHandled(const ExceptionCase& c, int index)
{
    SCOPED_TRACE(c.name);
    const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                            .getChildFile("korvane-fatal-exception-" + juce::String(index));
    folder.deleteRecursively();
    folder.createDirectory();
    const auto log = folder.getChildFile("session.txt");
    ASSERT_TRUE(log.replaceWithText("12:00:00.000  [INFO] loaded\r\n"));

    const auto activity = c.fromAnotherThread ? "audio processing" : "sample rate 96000";
    const auto text = juce::String("the plug-in crashed (") + c.text + ") during: " + activity;
    EXPECT_EXIT(crashInSession(folder, c), testing::ExitedWithCode(ExitCode::crashed),
                testing::HasSubstr(text.toStdString()));

    const auto lines = juce::StringArray::fromLines(log.loadFileAsString().trimEnd());
    ASSERT_EQ(lines.size(), 2) << "the earlier line stays, the CRASH line follows it";
    EXPECT_EQ(lines[1].substring(12), "  [CRASH] " + text);
    EXPECT_TRUE(log.loadFileAsString().endsWith("\r\n"));

    const auto taken = FatalSignalGuard::takeMarker(folder.getChildFile("settings/LastCrash.txt"));
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(taken->pluginName, "Fixture Crash");
    EXPECT_EQ(taken->activity, activity);
    EXPECT_EQ(taken->logFile, log.getFullPathName());
    folder.deleteRecursively();
}

TEST(PlatformFatalSignalGuardWindows, UnhandledExceptionsInASessionEndWithTheCrashLineTheMarkerAndCode6)
{
    const ExceptionCase cases[] = {
        {"access violation", EXCEPTION_ACCESS_VIOLATION, "exception 0xC0000005", false},
        {"illegal instruction", EXCEPTION_ILLEGAL_INSTRUCTION, "exception 0xC000001D", false},
        {"division by zero", EXCEPTION_INT_DIVIDE_BY_ZERO, "exception 0xC0000094", false},
    };
    for (int i = 0; i < 3; ++i)
        expectCrashHandled(cases[i], i);
}

TEST(PlatformFatalSignalGuardWindows, AnExceptionOnAnotherThreadEndsTheSameWay)
{
    expectCrashHandled(
        {"access violation on another thread", EXCEPTION_ACCESS_VIOLATION, "exception 0xC0000005", true}, 3);
}
} // namespace
