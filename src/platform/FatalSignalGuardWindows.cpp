#include "platform/CrashHandling.h"
#include "platform/ProcessExit.h"

#include <windows.h>

#include <csignal>
#include <cstring>

namespace
{
// What a crash outside a session, or an exception of another kind, comes to: the process's end with its code.
LPTOP_LEVEL_EXCEPTION_FILTER endOutsideASession = nullptr;

// "exception 0x" and the code in eight hex digits.
void describeException(DWORD code, char (&cause)[32])
{
    std::strcpy(cause, "exception 0x");
    auto length = std::strlen(cause);
    for (int shift = 28; shift >= 0; shift -= 4)
        cause[length++] = "0123456789ABCDEF"[(code >> shift) & 0xF];
    cause[length] = 0;
}

bool isFatal(DWORD code)
{
    switch (code)
    {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    case EXCEPTION_DATATYPE_MISALIGNMENT:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_IN_PAGE_ERROR:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_NONCONTINUABLE_EXCEPTION:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_STACK_OVERFLOW:
        return true;
    default:
        return false;
    }
}

// Structured exceptions nobody handled, on any thread: the Windows counterpart of the fatal signals.
LONG WINAPI onUnhandledException(EXCEPTION_POINTERS* exception)
{
    const auto code = exception->ExceptionRecord->ExceptionCode;
    char cause[32];
    describeException(code, cause);

    if (isFatal(code))
        crashHandling::recordCrashAndExit(cause);
    return endOutsideASession != nullptr ? endOutsideASession(exception) : EXCEPTION_CONTINUE_SEARCH;
}

// abort() raises SIGABRT through the C runtime instead of an exception.
void onAbort(int)
{
    if (!crashHandling::recordCrashAndExit("signal 22"))
    {
        std::signal(SIGABRT, SIG_DFL);
        std::raise(SIGABRT);
    }
}

void writeAll(HANDLE file, const char* data, size_t length)
{
    while (length > 0)
    {
        DWORD written = 0;
        if (!WriteFile(file, data, (DWORD)length, &written, nullptr) || written == 0)
            return;
        data += written;
        length -= written;
    }
}
} // namespace

void crashHandling::installHandlers()
{
    // A stack overflow leaves the handler only what Windows keeps in reserve; this thread asks for more.
    ULONG reserve = 64 * 1024;
    SetThreadStackGuarantee(&reserve);
    // No error dialog of Windows' own, nor Wine's debugger, may stop a crashed run from ending.
    endProcessOnCrash();
    endOutsideASession = SetUnhandledExceptionFilter(onUnhandledException);
    std::signal(SIGABRT, onAbort);
}

long crashHandling::currentThreadId()
{
    return (long)GetCurrentThreadId();
}

void crashHandling::timeOfDay(long, long& secondOfDay, long& milliseconds)
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    secondOfDay = now.wHour * 3600L + now.wMinute * 60L + now.wSecond;
    milliseconds = now.wMilliseconds;
}

void crashHandling::writeFile(const char* path, bool append, const char* const* parts, size_t count)
{
    if (path[0] == 0)
        return;

    wchar_t widePath[4096];
    if (MultiByteToWideChar(CP_UTF8, 0, path, -1, widePath, 4096) == 0)
        return;

    const auto file =
        CreateFileW(widePath, append ? FILE_APPEND_DATA : GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, append ? OPEN_EXISTING : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    for (size_t i = 0; i < count; ++i)
        writeAll(file, parts[i], std::strlen(parts[i]));
    FlushFileBuffers(file);
    CloseHandle(file);
}

void crashHandling::writeStandardError(const char* text, size_t length)
{
    const auto handle = GetStdHandle(STD_ERROR_HANDLE);
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE)
        writeAll(handle, text, length);
}

void crashHandling::exitNow(int exitCode)
{
    TerminateProcess(GetCurrentProcess(), (UINT)exitCode);
    ExitProcess((UINT)exitCode);
}
