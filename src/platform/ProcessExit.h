#pragma once

/** Ends this process at once with the given code, after flushing the C streams.

    No static destructor, atexit handler or module unload runs afterwards, so plug-in code that is still
   loaded never gets a chance to run during process exit. Called by the application's shut-down on the message
   thread. */
[[noreturn]] void exitProcessNow(int exitCode);

/** Lets a crash end this process at once: by the fatal signal on Linux, with the unhandled exception's code
   as the exit code on Windows, so that the process that started this one sees the crash as it happens. On
   Windows no dialog may hold the crashed process open for a user: neither Windows' error reporting nor Wine's
    debugger (which ignores the error mode) starts. Linux's default action for the fatal signals already does
    this. Called first by a child process that runs plug-in code (the reader of a plug-in file, the lone
    player); the crash handler of a session chains to it. */
void endProcessOnCrash();
