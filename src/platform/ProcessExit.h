#pragma once

/** Ends this process at once with the given code, after flushing the C streams.

    No static destructor, atexit handler or module unload runs afterwards, so plug-in code that is still
   loaded never gets a chance to run during process exit. Called by the application's shut-down on the message
   thread. */
[[noreturn]] void exitProcessNow(int exitCode);
