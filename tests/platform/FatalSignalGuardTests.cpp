/*
 * Death tests for the fatal signal guard: each forked child installs the guard with a marker path,
 * begins a session, sets a log file and activities, then raises a signal. The parent checks four
 * things: the exit code, the text on the child's stderr, the CRASH line appended to the session
 * log, and the marker read back with takeMarker. Every crashing child calls install and
 * beginSession before the setters. After endSession the signal keeps its default action and no
 * marker is written. Each case works in an emptied folder of its own, so a log or marker left by
 * an earlier case cannot satisfy a later one.
 */
#include "platform/ExitCodes.h"
#include "platform/FatalSignalGuard.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <thread>

namespace
{
// One signal to raise and the thread it is raised on; otherThreadsActivity defaults to empty,
// which means none was set.
struct SignalCase
{
    int signalNumber;
    bool fromAnotherThread; // as a crash on the audio thread would be
    const char* otherThreadsActivity = "";

    // A crash names what its own thread was doing.
    juce::String activity() const
    {
        // Expected activity text: the other threads' activity is used only when the signal comes
        // from another thread and that activity is non-empty. For {SIGSEGV, true, ""} and for
        // {SIGSEGV, false, "audio processing"} the expected text is "sample rate 96000".
        return fromAnotherThread && *otherThreadsActivity != 0 ? otherThreadsActivity : "sample rate 96000";
    }
};

// The death tests' child: a session whose log already holds a line, a plug-in doing something, then the
// signal. The child never returns from here.
void crashInSession(const juce::File& folder, const SignalCase& c)
{
    FatalSignalGuard::install(folder.getChildFile("settings/LastCrash.txt"));
    FatalSignalGuard::beginSession("Fixture Crash");
    FatalSignalGuard::setLogFile(folder.getChildFile("session.txt"));
    FatalSignalGuard::setActivity("sample rate 96000");
    FatalSignalGuard::setOtherThreadsActivity(c.otherThreadsActivity);

    // The join keeps the raising thread's signal inside the child; if the handler ever returned,
    // join would finish and the _Exit below would run.
    if (c.fromAnotherThread)
        std::thread([&] { std::raise(c.signalNumber); }).join();
    else
        std::raise(c.signalNumber);
    // Reached only if the raised signal did not end the process; 99 differs from the crash code,
    // so the parent's exit check fails.
    std::_Exit(99);
}

// Each case gets a folder of its own, emptied first. The death tests fork ("fast" style): the child crashes
// right where the test stands, with the handler installed in it alone.
juce::File freshCaseFolder(const juce::String& name)
{
    // The caller builds the name, so each case has its own folder; deleting and then recreating it
    // guarantees the folder starts empty.
    const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                            .getChildFile("korvane-fatal-signal-" + name);
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}

int secondOfDay(const juce::String& hoursMinutesSeconds)
{
    return hoursMinutesSeconds.substring(0, 2).getIntValue() * 3600 +
           hoursMinutesSeconds.substring(3, 5).getIntValue() * 60 +
           hoursMinutesSeconds.substring(6, 8).getIntValue();
}
} // namespace

TEST(PlatformFatalSignalGuard, EachFatalSignalInASessionEndsWithTheCrashLineTheMarkerAndCode6)
{
    // "fast" forks without re-running the binary, so the guard is installed only in the child and
    // the parent's signal handling is untouched.
    GTEST_FLAG_SET(death_test_style, "fast");
    const SignalCase cases[] = {{SIGSEGV, false},
                                {SIGBUS, false},
                                {SIGFPE, false},
                                {SIGILL, false},
                                {SIGABRT, false},
                                {SIGSEGV, true},
                                {SIGSEGV, true, "audio processing"},
                                {SIGSEGV, false, "audio processing"}};

    for (const auto& c : cases)
    {
        // The signal number plus suffixes keeps the three SIGSEGV cases, plain, from a thread and
        // with another activity, in separate folders.
        const auto folder =
            freshCaseFolder(juce::String(c.signalNumber) + (c.fromAnotherThread ? "-thread" : "") +
                            (*c.otherThreadsActivity != 0 ? "-playing" : ""));
        const auto log = folder.getChildFile("session.txt");
        // A line written before the crash shows that the handler appends to the log and does not
        // truncate it.
        log.replaceWithText("12:00:00.000  [PROBE] 88/106 sample rate 88200\r\n");
        const auto text =
            "the plug-in crashed (signal " + juce::String(c.signalNumber) + ") during: " + c.activity();

        EXPECT_EXIT(crashInSession(folder, c), testing::ExitedWithCode(ExitCode::crashed),
                    testing::HasSubstr(text.toStdString()))
            << c.signalNumber;

        const auto lines = juce::StringArray::fromLines(log.loadFileAsString().trimEnd());
        ASSERT_EQ(lines.size(), 2) << "the earlier line stays, the CRASH line follows it";
        // The first 12 characters are the "HH:MM:SS.mmm" time stamp; substring(12) below is the
        // rest of the line.
        EXPECT_THAT(lines[1].substring(0, 12).toStdString(),
                    testing::MatchesRegex("[0-2][0-9]:[0-5][0-9]:[0-5][0-9]\\.[0-9][0-9][0-9]"));
        EXPECT_EQ(lines[1].substring(12), "  [CRASH] " + text);
        EXPECT_TRUE(log.loadFileAsString().endsWith("\r\n"));

        const auto marker = folder.getChildFile("settings/LastCrash.txt");
        // takeMarker both reads and removes the marker, which the check after it relies on.
        const auto taken = FatalSignalGuard::takeMarker(marker);
        ASSERT_TRUE(taken.has_value());
        EXPECT_EQ(taken->pluginName, "Fixture Crash");
        EXPECT_EQ(taken->activity, c.activity());
        EXPECT_EQ(taken->logFile, log.getFullPathName());
        EXPECT_FALSE(marker.exists()) << "a marker is told once";
        folder.deleteRecursively();
    }
}

TEST(PlatformFatalSignalGuard, TheCrashLineIsStampedWithTheLocalTime)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    const auto folder = freshCaseFolder("time");
    folder.getChildFile("session.txt").create();
    const auto before = juce::Time::getCurrentTime();
    // An empty stderr pattern: only the exit code matters here; the log line is what gets
    // inspected.
    EXPECT_EXIT(crashInSession(folder, {SIGSEGV, false}), testing::ExitedWithCode(6), "");
    const auto line = folder.getChildFile("session.txt").loadFileAsString();
    folder.deleteRecursively();

    // The handler counts the time of day itself; it must agree with the local clock the other lines use.
    const auto difference = std::abs(secondOfDay(line) - secondOfDay(before.formatted("%H:%M:%S")));
    // The minimum of the difference and 86400 minus it handles midnight: stamps at 23:59:55 and
    // 00:00:05 differ by 86390, which counts as 10 seconds.
    EXPECT_LE(std::min(difference, 86400 - difference), 60) << line;
}

TEST(PlatformFatalSignalGuard, WithoutALogFileOnlyStderrAndTheMarkerTellIt)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    const auto folder = freshCaseFolder("no-log");
    const auto marker = folder.getChildFile("LastCrash.txt");
    const auto crash = [&]
    {
        FatalSignalGuard::install(marker);
        FatalSignalGuard::beginSession("Fixture Crash");
        std::raise(SIGSEGV);
    };
    // No log file is set and no activity is given, so the expected activity is "loading"; the
    // parentheses are escaped because the pattern is a regular expression.
    EXPECT_EXIT(crash(), testing::ExitedWithCode(6), "the plug-in crashed \\(signal 11\\) during: loading");

    const auto taken = FatalSignalGuard::takeMarker(marker);
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(taken->activity, "loading");
    // With no log file set, the marker records an empty path.
    EXPECT_EQ(taken->logFile, "");
    folder.deleteRecursively();
}

TEST(PlatformFatalSignalGuard, OutsideASessionTheSignalKeepsItsDefaultAction)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    const auto folder = freshCaseFolder("outside");
    const auto marker = folder.getChildFile("LastCrash.txt");
    const auto crashAfterSession = [&]
    {
        FatalSignalGuard::install(marker);
        FatalSignalGuard::beginSession("Fixture Crash");
        FatalSignalGuard::endSession();
        std::raise(SIGSEGV);
        std::_Exit(99);
    };
    // Killed by SIGSEGV itself, not exited with code 6: after endSession the handler no longer
    // acts.
    EXPECT_EXIT(crashAfterSession(), testing::KilledBySignal(SIGSEGV), "");
    EXPECT_FALSE(marker.exists());
    EXPECT_FALSE(FatalSignalGuard::takeMarker(marker).has_value());
    folder.deleteRecursively();
}
