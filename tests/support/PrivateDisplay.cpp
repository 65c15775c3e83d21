#include "support/PrivateDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include <cstdlib>

namespace
{
// Xvfb writes the number of the display it took to this descriptor once it accepts clients.
juce::String readDisplayNumber(int fd, int timeoutMs)
{
    std::string text;
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32)timeoutMs;
    while (juce::Time::getMillisecondCounter() < deadline)
    {
        pollfd waiting{fd, POLLIN, 0};
        if (poll(&waiting, 1, 100) <= 0)
            continue;
        char buffer[32];
        const auto count = read(fd, buffer, sizeof(buffer));
        if (count <= 0)
            break;
        text.append(buffer, (size_t)count);
        if (text.find('\n') != std::string::npos)
            return juce::String(text).trim();
    }
    return {};
}

// JUCE looks up the window-manager atoms without creating them. On a bare virtual display no window manager
// has created them, so a program would not recognise a close request; a desktop always has them.
void createWindowManagerAtoms(const juce::String& display)
{
    if (auto* connection = XOpenDisplay(display.toRawUTF8()))
    {
        for (const char* atom : {"WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "_NET_WM_PING"})
            XInternAtom(connection, atom, False);
        XSync(connection, False);
        XCloseDisplay(connection);
    }
}
} // namespace

PrivateDisplay::PrivateDisplay()
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return;

    const pid_t child = fork();
    if (child == 0)
    {
        prctl(PR_SET_PDEATHSIG, SIGKILL); // the server never outlives the test
        close(pipeEnds[0]);
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, STDIN_FILENO);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
        const auto fd = std::to_string(pipeEnds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
               "-noreset", (char*)nullptr);
        _exit(127);
    }
    close(pipeEnds[1]);
    if (child < 0)
    {
        close(pipeEnds[0]);
        return;
    }
    serverPid = child;

    const auto number = readDisplayNumber(pipeEnds[0], 20000);
    close(pipeEnds[0]);
    if (number.isEmpty() || !number.containsOnly("0123456789"))
    {
        kill(serverPid, SIGKILL);
        waitpid(serverPid, nullptr, 0);
        serverPid = -1;
        return;
    }

    displayName = ":" + number;
    environment.set("DISPLAY", displayName);
    createWindowManagerAtoms(displayName);
}

PrivateDisplay::~PrivateDisplay()
{
    if (serverPid <= 0)
        return;
    kill(serverPid, SIGTERM);
    for (int i = 0; i < 100; ++i)
    {
        if (waitpid(serverPid, nullptr, WNOHANG) == serverPid)
            return;
        juce::Thread::sleep(20);
    }
    kill(serverPid, SIGKILL);
    waitpid(serverPid, nullptr, 0);
}
