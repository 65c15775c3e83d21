#include "platform/ChildProgram.h"

#include "platform/WindowsCommandLine.h"

#include <io.h>
#include <windows.h>

#include <cstring>
#include <vector>

struct ChildProgram::Process
{
    HANDLE process = nullptr;
    HANDLE job = nullptr;    // kills the child when this process ends, however it ends
    HANDLE output = nullptr; // the reading end of the pipe
};

namespace
{
// The C runtime hands its descriptors to a child through the start-up information's reserved block: a count,
// one flag byte per descriptor, then one handle per descriptor (unaligned). A child linked against the C
// runtime opens them under the same numbers. Descriptors 0 to 2 are left to the standard handles.
std::vector<BYTE> descriptorTable(int descriptor, HANDLE handle)
{
    constexpr BYTE open = 0x01;
    constexpr BYTE pipe = 0x08;
    const auto count = (unsigned)descriptor + 1;
    std::vector<BYTE> table(sizeof(unsigned) + count * (1 + sizeof(HANDLE)));
    std::memcpy(table.data(), &count, sizeof(count));

    auto* flags = table.data() + sizeof(unsigned);
    auto* handles = flags + count;
    for (unsigned i = 0; i < count; ++i)
    {
        const auto value = i == (unsigned)descriptor ? handle : INVALID_HANDLE_VALUE;
        flags[i] = i == (unsigned)descriptor ? (BYTE)(open | pipe) : 0;
        std::memcpy(handles + i * sizeof(HANDLE), &value, sizeof(HANDLE));
    }

    return table;
}

// An inheritable copy of one of this process's standard handles (nullptr when it has none).
HANDLE inheritableStandardHandle(DWORD which)
{
    const auto handle = GetStdHandle(which);
    HANDLE copy = nullptr;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE ||
        !DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE,
                         DUPLICATE_SAME_ACCESS))
        return nullptr;
    return copy;
}

void closeIfOpen(HANDLE& handle)
{
    if (handle != nullptr)
        CloseHandle(handle);
    handle = nullptr;
}

bool endedByException(DWORD exitCode)
{
    // NTSTATUS error codes (0xCxxxxxxx) are what an unhandled exception leaves as a process's exit code.
    return (exitCode & 0xF0000000u) == 0xC0000000u;
}
} // namespace

ChildProgram::ChildProgram(const juce::StringArray& command, int capturedDescriptor)
    : process(std::make_unique<Process>())
{
    if (command.isEmpty())
        return;

    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0))
        return;
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

    HANDLE standard[3] = {inheritableStandardHandle(STD_INPUT_HANDLE),
                          inheritableStandardHandle(STD_OUTPUT_HANDLE),
                          inheritableStandardHandle(STD_ERROR_HANDLE)};
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = standard[0];
    startup.hStdOutput = capturedDescriptor == 1 ? writeEnd : standard[1];
    startup.hStdError = capturedDescriptor == 2 ? writeEnd : standard[2];

    auto table = capturedDescriptor > 2 ? descriptorTable(capturedDescriptor, writeEnd) : std::vector<BYTE>();
    startup.cbReserved2 = (WORD)table.size();
    startup.lpReserved2 = table.empty() ? nullptr : table.data();

    process->job = CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (process->job != nullptr)
        SetInformationJobObject(process->job, JobObjectExtendedLimitInformation, &limits, sizeof(limits));

    auto commandLine = windowsCommandLine(command);
    const auto application = toWide(command[0]);
    PROCESS_INFORMATION started{};
    const auto created = CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                        CREATE_SUSPENDED, nullptr, nullptr, &startup, &started);

    CloseHandle(writeEnd);
    for (auto& handle : standard)
        closeIfOpen(handle);

    if (!created)
    {
        CloseHandle(readEnd);
        closeIfOpen(process->job);
        return;
    }

    if (process->job != nullptr)
        AssignProcessToJobObject(process->job, started.hProcess);
    ResumeThread(started.hThread);
    CloseHandle(started.hThread);
    process->process = started.hProcess;
    process->output = readEnd;
}

ChildProgram::~ChildProgram()
{
    kill();
    closeIfOpen(process->output);
    closeIfOpen(process->job);
}

bool ChildProgram::hasStarted() const
{
    return process->process != nullptr;
}

bool ChildProgram::outputOpen() const
{
    return process->output != nullptr;
}

juce::String ChildProgram::readOutput(int timeoutMs)
{
    juce::MemoryOutputStream received;
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;

    // An anonymous pipe cannot be waited on, so it is looked at in short steps until something arrives.
    for (;;)
    {
        DWORD available = 0;
        if (process->output != nullptr &&
            !PeekNamedPipe(process->output, nullptr, 0, nullptr, &available, nullptr))
        {
            // End of file: the child's copy of the writing end has closed.
            closeIfOpen(process->output);
            break;
        }

        if (available > 0)
        {
            char buffer[16384];
            DWORD count = 0;
            if (ReadFile(process->output, buffer, juce::jmin<DWORD>(available, sizeof(buffer)), &count,
                         nullptr))
                received.write(buffer, count);
            break;
        }

        // With the pipe closed only the child's end is left to wait for.
        const auto left = deadline - juce::Time::getMillisecondCounterHiRes();
        if (left <= 0 || (process->output == nullptr && ending().has_value()))
            break;
        Sleep((DWORD)juce::jlimit(1.0, 5.0, left));
    }

    return received.toUTF8();
}

std::optional<ChildProgram::Ending> ChildProgram::ending()
{
    if (ended.has_value() || process->process == nullptr)
        return ended;

    DWORD exitCode = 0;
    if (WaitForSingleObject(process->process, 0) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(process->process, &exitCode))
        return std::nullopt;

    ended = Ending{endedByException(exitCode), (int)exitCode};
    closeIfOpen(process->process);
    return ended;
}

void ChildProgram::kill()
{
    if (process->process == nullptr)
        return;

    // The code a terminated child ends with, counted like an unhandled exception's.
    constexpr DWORD killedCode = 0xC000013Au; // STATUS_CONTROL_C_EXIT
    TerminateProcess(process->process, killedCode);
    WaitForSingleObject(process->process, INFINITE);
    ended = Ending{true, (int)killedCode};
    closeIfOpen(process->process);
}

void keepDescriptorFromBlocking(int descriptor)
{
    // Windows raises no signal for a pipe without a reader; a full pipe is made to refuse the write instead
    // of waiting.
    const auto handle = (HANDLE)_get_osfhandle(descriptor);
    DWORD mode = PIPE_READMODE_BYTE | PIPE_NOWAIT;
    if (handle != INVALID_HANDLE_VALUE)
        SetNamedPipeHandleState(handle, &mode, nullptr, nullptr);
}
