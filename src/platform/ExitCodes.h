#pragma once

/** Every exit code of the program, in one place; README ("Using Korvane in CI") lists them for users. */
namespace ExitCode
{
constexpr int reportWritten = 0;    // an automation run wrote its report (a normal run ends with 0 too)
constexpr int reportNotWritten = 1; // the report files could not be written at the end
constexpr int couldNotOpen = 2;     // no plug-in of that index in the file, or options that cannot be used
constexpr int loadFailed = 3;
constexpr int analysisTimedOut = 4;
constexpr int faultsFound = 5; // with "--fail-on-faults" only, after both reports are written
constexpr int crashed = 6;     // the crash handler's exit; the supervisor's for a child that crashed
constexpr int hung = 7;        // the supervisor's for a child that stopped answering (--hang-limit)
constexpr int regressions = 8; // with "--fail-on-regressions" only: a quantity moved beyond its tolerance
} // namespace ExitCode
