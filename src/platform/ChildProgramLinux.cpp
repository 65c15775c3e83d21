#include "platform/ChildProgram.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

struct ChildProgram::Process
{
    int pid = -1;
    int outputFd = -1;
};

ChildProgram::ChildProgram(const juce::StringArray& command, int capturedDescriptor)
    : process(std::make_unique<Process>())
{
    if (command.isEmpty())
        return;

    // Everything the child needs is made before the fork: after it, only async-signal-safe calls are allowed.
    std::vector<std::string> strings;
    for (const auto& item : command)
        strings.push_back(item.toStdString());
    std::vector<char*> argv;
    for (auto& string : strings)
        argv.push_back(string.data());
    argv.push_back(nullptr);

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return;

    // Closed by a successful exec; a failed one writes its errno first, so that a program that could not be
    // started never counts as started.
    int execFailure[2];
    if (pipe2(execFailure, O_CLOEXEC) != 0)
    {
        close(fds[0]);
        close(fds[1]);
        return;
    }

    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0)
    {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // A parent that died before the line above sends no signal any more: the child has been handed to
        // another process by then.
        if (getppid() != parent)
            _exit(127);
        // dup2 clears close-on-exec on the copy, so only the captured descriptor stays open in the program.
        if (fds[1] == capturedDescriptor)
            fcntl(fds[1], F_SETFD, 0);
        else
            dup2(fds[1], capturedDescriptor);
        execve(argv[0], argv.data(), environ);
        const int error = errno;
        [[maybe_unused]] const auto written = write(execFailure[1], &error, sizeof(error));
        _exit(127);
    }

    close(fds[1]);
    close(execFailure[1]);
    int error = 0;
    ssize_t count = 0;
    if (child > 0)
        do
            count = read(execFailure[0], &error, sizeof(error));
        while (count < 0 && errno == EINTR);
    close(execFailure[0]);

    if (child > 0 && count > 0)
    {
        int status = 0;
        waitpid(child, &status, 0);
    }

    if (child < 0 || count > 0)
    {
        close(fds[0]);
        return;
    }
    process->pid = child;
    process->outputFd = fds[0];
}

ChildProgram::~ChildProgram()
{
    kill();
    if (process->outputFd >= 0)
        close(process->outputFd);
}

bool ChildProgram::hasStarted() const
{
    return process->pid > 0;
}

bool ChildProgram::outputOpen() const
{
    return process->outputFd >= 0;
}

juce::String ChildProgram::readOutput(int timeoutMs)
{
    juce::MemoryOutputStream received;

    if (process->outputFd < 0)
    {
        // With the pipe closed only the child's end is left to wait for: looked at in short steps, so that a
        // caller hears of it at once rather than after the whole wait.
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
        while (!ending().has_value() && juce::Time::getMillisecondCounterHiRes() < deadline)
            juce::Thread::sleep(1);
    }
    else
    {
        pollfd target{process->outputFd, POLLIN, 0};
        if (poll(&target, 1, timeoutMs) > 0)
        {
            char buffer[16384];
            ssize_t count = 0;
            do
                count = read(process->outputFd, buffer, sizeof(buffer));
            while (count < 0 && errno == EINTR);

            if (count > 0)
                received.write(buffer, (size_t)count);
            else if (count == 0)
            {
                // End of file: every copy of the pipe's writing end has closed.
                close(process->outputFd);
                process->outputFd = -1;
            }
            // Any other failure leaves the pipe open: the next call tries again, and the child's end still
            // ends the wait.
        }
    }

    return received.toUTF8();
}

std::optional<ChildProgram::Ending> ChildProgram::ending()
{
    if (ended.has_value() || process->pid <= 0)
        return ended;

    int status = 0;
    if (waitpid(process->pid, &status, WNOHANG) != process->pid)
        return std::nullopt;

    ended = WIFSIGNALED(status) ? Ending{true, WTERMSIG(status)} : Ending{false, WEXITSTATUS(status)};
    process->pid = -1;
    return ended;
}

void ChildProgram::kill()
{
    if (process->pid <= 0)
        return;

    ::kill(process->pid, SIGKILL);
    int status = 0;
    waitpid(process->pid, &status, 0);
    ended = Ending{true, SIGKILL};
    process->pid = -1;
}

void keepDescriptorFromBlocking(int descriptor)
{
    std::signal(SIGPIPE, SIG_IGN);
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) | O_NONBLOCK);
}
