#pragma once
#include <juce_core/juce_core.h>

#include <optional>

/** A program run as a child process, with one of its file descriptors (stdout, or a status descriptor of its
    own) connected to a pipe that this process reads. The child dies with the thread that started it, and a
    child still running when the object goes is killed, so none is ever left behind.

    One thread uses an object (the program uses them on the message thread or in main). */
class ChildProgram
{
public:
    /** How the child ended: by exit(code) or by a signal. */
    struct Ending
    {
        bool bySignal = false;
        int code = 0; // the exit code, or the signal number
    };

    /** Starts command[0] with the other items as arguments; what it writes to `capturedDescriptor` (1 for its
        stdout, or a number above 2) arrives in this object. Its other descriptors are inherited. */
    ChildProgram(const juce::StringArray& command, int capturedDescriptor);
    ~ChildProgram();

    bool hasStarted() const { return pid > 0; }

    /** Waits up to `timeoutMs` for output or the child's end; returns what arrived meanwhile (possibly
        nothing). */
    juce::String readOutput(int timeoutMs);

    /** The child's ending once it has ended (it is then reaped); nothing while it runs. */
    std::optional<Ending> ending();

    /** Reads everything the child writes until it ends or `timeoutMs` have passed; nothing after a time-out
        (the child is then killed). */
    std::optional<Ending> waitForEnd(int timeoutMs, juce::String& output);

    /** Ends the child at once (SIGKILL) and reaps it. */
    void kill();

private:
    int pid = -1;
    int outputFd = -1;
    std::optional<Ending> ended;

    JUCE_DECLARE_NON_COPYABLE(ChildProgram)
};
