#pragma once
#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

/** A program run as a child process, with one of its file descriptors (stdout, or a status descriptor of its
    own) connected to a pipe that this process reads. The child dies with the thread (Linux) or the process
    (Windows) that started it, and a child still running when the object goes is killed, so none is ever left
    behind.

    One thread uses an object (the program uses them on the message thread or in main). */
class ChildProgram
{
public:
    /** How the child ended: by exit(code), or by a signal (Linux) or an unhandled exception (Windows). */
    struct Ending
    {
        bool bySignal = false;
        int code = 0; // the exit code, or the signal number or exception code
    };

    /** Starts command[0] with the other items as arguments; what it writes to `capturedDescriptor` (1 for its
        stdout, 2 for its stderr, or a number above 2) arrives in this object. Its other descriptors are
       inherited. */
    ChildProgram(const juce::StringArray& command, int capturedDescriptor);
    ~ChildProgram();

    /** False when the program could not be started (no such file, not executable, no process). */
    bool hasStarted() const;

    /** Waits up to `timeoutMs` for output or the child's end; returns what arrived meanwhile (possibly
        nothing). */
    juce::String readOutput(int timeoutMs);

    /** The child's ending once it has ended (it is then reaped); nothing while it runs. */
    std::optional<Ending> ending();

    /** Reads everything the child writes until it ends or `timeoutMs` have passed; nothing after a time-out
        (the child is then killed). */
    std::optional<Ending> waitForEnd(int timeoutMs, juce::String& output);

    /** Ends the child at once (SIGKILL, or TerminateProcess) and reaps it. */
    void kill();

private:
    bool outputOpen() const;

    struct Process; // the operating system's handles of the child and of the pipe
    std::unique_ptr<Process> process;
    std::optional<Ending> ended;

    JUCE_DECLARE_NON_COPYABLE(ChildProgram)
};

/** Makes this process's end of a descriptor its parent reads (a status descriptor ChildProgram captured) safe
    to write from any thread: a parent that is gone or falls behind never blocks or ends the writer; such
    writes are lost instead. */
void keepDescriptorFromBlocking(int descriptor);
