/*
 * Provides the Linux side of crashHandling: one handler for five fatal signals, run on an
 * alternate stack, and the plain system calls it uses to read the time, write files and stderr,
 * and exit. onFatalSignal turns the signal number into "signal N" for recordCrashAndExit; outside
 * a session that call returns false and the signal is raised again with its default action.
 */
#include "platform/CrashHandling.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace
{
const int fatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Loops because write may take only part; any error, EINTR included, drops the rest.
void writeAll(int fd, const char* data, size_t length)
{
    while (length > 0)
    {
        const auto written = write(fd, data, length);
        if (written <= 0)
            return;
        data += written;
        length -= (size_t)written;
    }
}

void onFatalSignal(int signalNumber)
{
    // "signal " and up to three digits.
    char cause[16] = "signal ";
    auto length = std::strlen(cause);
    // Leading zeros are skipped: signal 11 gives "signal 11", signal 6 gives "signal 6".
    for (int divisor = 100; divisor > 0; divisor /= 10)
        if (signalNumber >= divisor || divisor == 1)
            cause[length++] = (char)('0' + signalNumber / divisor % 10);
    cause[length] = 0;

    if (!crashHandling::recordCrashAndExit(cause))
        // The action is the default one again (SA_RESETHAND) and the signal is not blocked (SA_NODEFER).
        raise(signalNumber);
}
} // namespace

void crashHandling::installHandlers()
{
    // A stack overflow leaves no stack for the handler; this thread gets one of its own for it.
    static std::vector<char> alternateStack((size_t)std::max<long>(SIGSTKSZ, 65536));
    stack_t stack{};
    stack.ss_sp = alternateStack.data();
    stack.ss_size = alternateStack.size();
    // Only the calling thread gets this stack; an overflow on another thread has none.
    sigaltstack(&stack, nullptr);

    struct sigaction action
    {
    };
    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = static_cast<int>(SA_ONSTACK | SA_RESETHAND | SA_NODEFER); // a bit pattern
    for (const auto signalNumber : fatalSignals)
        sigaction(signalNumber, &action, nullptr);
}

long crashHandling::currentThreadId()
{
    return (long)syscall(SYS_gettid);
}

void crashHandling::timeOfDay(long utcOffsetSeconds, long& secondOfDay, long& milliseconds)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // The second modulo keeps a negative sum within a day: -3600 becomes 82800.
    secondOfDay = (long)(((now.tv_sec + utcOffsetSeconds) % 86400 + 86400) % 86400);
    milliseconds = now.tv_nsec / 1000000;
}

void crashHandling::writeFile(const char* path, bool append, const char* const* parts, size_t count)
{
    if (path[0] == 0)
        return;
    // Appending opens without O_CREAT, so a log file that is missing is not created; the marker is
    // created or emptied.
    const int fd = open(path, O_WRONLY | O_CLOEXEC | (append ? O_APPEND : O_CREAT | O_TRUNC), 0644);
    if (fd < 0)
        return;
    for (size_t i = 0; i < count; ++i)
        writeAll(fd, parts[i], std::strlen(parts[i]));
    fsync(fd);
    close(fd);
}

void crashHandling::writeStandardError(const char* text, size_t length)
{
    writeAll(STDERR_FILENO, text, length);
}

void crashHandling::exitNow(int exitCode)
{
    _exit(exitCode);
}
