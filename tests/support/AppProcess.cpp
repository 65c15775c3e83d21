#include "support/AppProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
// Windows of other programs may vanish between listing and asking about them; Xlib's default handler would
// end this process for such an error and leave the program under test running.
int ignoreXError(Display*, XErrorEvent*)
{
    return 0;
}

struct DisplayConnection
{
    DisplayConnection() { XSetErrorHandler(ignoreXError); }
    ~DisplayConnection()
    {
        if (display != nullptr)
            XCloseDisplay(display);
    }
    Display* display = XOpenDisplay(nullptr);
};

juce::String windowTitle(Display* display, Window window)
{
    XTextProperty property;
    if (XGetWMName(display, window, &property) == 0 || property.value == nullptr)
        return {};
    juce::String title(juce::CharPointer_UTF8((const char*)property.value), property.nitems);
    XFree(property.value);
    return title;
}

long windowPid(Display* display, Window window)
{
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;
    const Atom property = XInternAtom(display, "_NET_WM_PID", False);
    long pid = -1;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                           &remaining, &data) == Success &&
        data != nullptr)
    {
        if (items == 1 && format == 32)
            pid = *(const long*)data;
        XFree(data);
    }
    return pid;
}

bool isMapped(Display* display, Window window)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

std::vector<Window> mappedWindowsTitled(Display* display, const juce::String& title, int pid)
{
    std::vector<Window> found;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
        return found;
    for (unsigned int i = 0; i < count; ++i)
        if (isMapped(display, children[i]) &&
            (title.isEmpty() || windowTitle(display, children[i]) == title) &&
            windowPid(display, children[i]) == pid)
            found.push_back(children[i]);
    if (children != nullptr)
        XFree(children);
    return found;
}
} // namespace

extern char** environ;

AppProcess::AppProcess(const juce::StringArray& arguments, const juce::File& errorOutput,
                       const juce::File& program)
{
    // JUCE looks up the window-manager atoms without creating them. On a bare virtual display no window
    // manager has created them yet, so the program would not recognise a close request; a desktop always has
    // them.
    {
        DisplayConnection connection;
        if (connection.display != nullptr)
        {
            for (const char* name : {"WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "_NET_WM_PING"})
                XInternAtom(connection.display, name, False);
            XSync(connection.display, False);
        }
    }

    std::vector<std::string> strings{program == juce::File() ? std::string(KORVANE_APP_PATH)
                                                             : program.getFullPathName().toStdString()};
    for (const auto& argument : arguments)
        strings.push_back(argument.toStdString());
    std::vector<char*> argv;
    for (auto& string : strings)
        argv.push_back(string.data());
    argv.push_back(nullptr);

    const auto errorPath = errorOutput.getFullPathName().toStdString();
    const pid_t child = fork();
    if (child == 0)
    {
        // The program dies with the test, and keeps its output off the test's pipes, so that the test runner
        // never waits for a program left behind.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, STDOUT_FILENO);
        const int errorFile =
            errorPath.empty() ? devNull : open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(errorFile < 0 ? devNull : errorFile, STDERR_FILENO);
        execve(argv[0], argv.data(), environ);
        _exit(127);
    }
    pid = child;
    startedPid = child;
}

AppProcess::~AppProcess()
{
    if (isRunning())
    {
        kill(pid, SIGKILL);
        waitForExit(5000);
    }
}

bool AppProcess::isRunning()
{
    if (pid <= 0)
        return false;
    int status = 0;
    const auto result = waitpid(pid, &status, WNOHANG);
    if (result == 0)
        return true;
    if (result == pid)
        exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    pid = -1;
    return false;
}

bool AppProcess::waitForExit(int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32)timeoutMs;
    while (isRunning())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        juce::Thread::sleep(20);
    }
    return true;
}

int AppProcess::waitForExitCode(int timeoutMs)
{
    return waitForExit(timeoutMs) ? exitCode : -1;
}

bool AppProcess::waitForWindow(const juce::String& title, int timeoutMs)
{
    DisplayConnection connection;
    if (connection.display == nullptr)
        return false;
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32)timeoutMs;
    const int ownPid = pid;
    while (juce::Time::getMillisecondCounter() < deadline && isRunning())
    {
        const auto windows = mappedWindowsTitled(connection.display, title, ownPid);
        if (!windows.empty())
        {
            juce::Thread::sleep(300); // let the program finish its first layout and paint
            return true;
        }
        juce::Thread::sleep(50);
    }
    return false;
}

int AppProcess::countWindows(const juce::String& title) const
{
    DisplayConnection connection;
    return connection.display == nullptr ? 0
                                         : (int)mappedWindowsTitled(connection.display, title, pid).size();
}

AppProcess::Geometry AppProcess::geometry(const juce::String& title) const
{
    // The window is looked up again on every try: the one first seen may have been replaced while the program
    // finished starting.
    DisplayConnection connection;
    for (int attempt = 0; connection.display != nullptr && attempt < 40; ++attempt)
    {
        for (auto candidate : mappedWindowsTitled(connection.display, title, pid))
        {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(connection.display, candidate, &attributes) && attributes.width > 0)
                return {attributes.x, attributes.y, attributes.width, attributes.height};
        }
        juce::Thread::sleep(50);
    }
    return {};
}

bool AppProcess::screenshot(const juce::File& png) const
{
    png.getParentDirectory().createDirectory();
    juce::ChildProcess importer;
    if (!importer.start(juce::StringArray{"import", "-window", "root", png.getFullPathName()}))
        return false;
    importer.waitForProcessToFinish(20000);
    return png.existsAsFile();
}

namespace
{
/** Sends WM_DELETE_WINDOW, as a window manager's close button does, to the process's mapped windows of that
    title (all of them for an empty title); returns how many were asked. */
int askToClose(Display* display, const juce::String& title, int ownPid)
{
    int asked = 0;

    for (auto target : mappedWindowsTitled(display, title, ownPid))
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = target;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, target, False, NoEventMask, &event);
        ++asked;
    }

    XFlush(display);
    return asked;
}
} // namespace

bool AppProcess::closeWindow(const juce::String& title) const
{
    DisplayConnection connection;
    return connection.display != nullptr && askToClose(connection.display, title, pid) > 0;
}

int AppProcess::close(int timeoutMs)
{
    // Every window of the process is asked, again and again: a message box in front is closed first, as a
    // user would, and then the main window.
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32)timeoutMs;
    const int ownPid = pid;
    while (isRunning() && juce::Time::getMillisecondCounter() < deadline)
    {
        DisplayConnection connection;
        if (connection.display != nullptr)
            askToClose(connection.display, {}, ownPid);
        waitForExit(500);
    }
    return isRunning() ? -1 : exitCode;
}
