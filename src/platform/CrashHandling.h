#pragma once
#include <cstddef>

/** The crash handler's side of FatalSignalGuard: FatalSignalGuard.cpp keeps the prepared texts and builds the
    record; the operating system's file (FatalSignalGuardLinux.cpp, FatalSignalGuardWindows.cpp) catches the
    crash and provides the calls below. Every call here may run in a crash handler: async-signal-safe on
   Linux, without the heap on Windows. */
namespace crashHandling
{
/** Installs the handlers for fatal crashes on every thread, with a reserve of stack for the calling thread.
 */
void installHandlers();

/** When a plug-in session runs: appends the CRASH line to the session's log, writes it to stderr and the
    marker file, and ends the process with the crash exit code. Returns false outside a session (the crash
    should then take its default course). `cause` says what happened ("signal 11", "exception 0xC0000005"). */
bool recordCrashAndExit(const char* cause);

long currentThreadId();

/** The local time of day from the system clock, with the UTC offset prepared in advance. */
void timeOfDay(long utcOffsetSeconds, long& secondOfDay, long& milliseconds);

/** Writes the parts one after the other to the file at the UTF-8 `path` (nothing when it is empty), appended
    or replacing what was there, and flushes it to the disk. */
void writeFile(const char* path, bool append, const char* const* parts, size_t count);

void writeStandardError(const char* text, size_t length);

[[noreturn]] void exitNow(int exitCode);
} // namespace crashHandling
