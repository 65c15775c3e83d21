#include "platform/ChildProgram.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

ChildProgram::ChildProgram(const juce::StringArray& command, int capturedDescriptor)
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

    const pid_t child = fork();
    if (child == 0)
    {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // dup2 clears close-on-exec on the copy, so only the captured descriptor stays open in the program.
        if (fds[1] == capturedDescriptor)
            fcntl(fds[1], F_SETFD, 0);
        else
            dup2(fds[1], capturedDescriptor);
        execve(argv[0], argv.data(), environ);
        _exit(127);
    }

    close(fds[1]);
    if (child < 0)
    {
        close(fds[0]);
        return;
    }
    pid = child;
    outputFd = fds[0];
}

ChildProgram::~ChildProgram()
{
    kill();
    if (outputFd >= 0)
        close(outputFd);
}

juce::String ChildProgram::readOutput(int timeoutMs)
{
    juce::MemoryOutputStream received;

    if (outputFd < 0)
        juce::Thread::sleep(timeoutMs);
    else
    {
        pollfd target{outputFd, POLLIN, 0};
        if (poll(&target, 1, timeoutMs) > 0)
        {
            char buffer[16384];
            const auto count = read(outputFd, buffer, sizeof(buffer));
            if (count > 0)
                received.write(buffer, (size_t)count);
            else
            {
                // End of file: every copy of the pipe's writing end has closed.
                close(outputFd);
                outputFd = -1;
            }
        }
    }

    return received.toUTF8();
}

std::optional<ChildProgram::Ending> ChildProgram::ending()
{
    if (ended.has_value() || pid <= 0)
        return ended;

    int status = 0;
    if (waitpid(pid, &status, WNOHANG) != pid)
        return std::nullopt;

    ended = WIFSIGNALED(status) ? Ending{true, WTERMSIG(status)} : Ending{false, WEXITSTATUS(status)};
    pid = -1;
    return ended;
}

std::optional<ChildProgram::Ending> ChildProgram::waitForEnd(int timeoutMs, juce::String& output)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;

    while (juce::Time::getMillisecondCounterHiRes() < deadline)
    {
        output << readOutput(outputFd >= 0 ? 50 : 10);

        if (ending().has_value())
        {
            // What the child wrote just before it ended is still in the pipe.
            for (auto rest = readOutput(0); outputFd >= 0 && rest.isNotEmpty(); rest = readOutput(0))
                output << rest;
            return ended;
        }
    }

    kill();
    return std::nullopt;
}

void ChildProgram::kill()
{
    if (pid <= 0)
        return;

    ::kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ended = Ending{true, SIGKILL};
    pid = -1;
}
