#pragma once
#include <functional>
#include <memory>

/** Calls a function on the message thread on a later turn of the message loop, after the loop has handled
    what was waiting when the call was requested: window input, repaints and posted messages.

    A posted message or a short timer does not give that on Linux. The loop's handler of posted messages runs
    every message in the queue, including those posted while it runs, before the loop reads the X connection
    again; and JUCE's timer thread posts its next call as soon as a late one returns, and again every 300 ms
    while one runs. So work that re-posts itself, or a timer callback that outlasts its period, keeps input
    and repaints (which JUCE drives from a timer) waiting until the work stops. This class wakes the loop
    through a descriptor of its own, numbered above every descriptor the loop watched when it was made; the
    loop calls the handlers of ready descriptors in the order of their numbers, so on the turn that runs the
    function, the X connection's and the message queue's handlers have run first. Windows orders its queue
    itself; LoopTurnCallWindows.cpp tells how the call waits there.

    Message thread only, constructed after the window system has started. */
class LoopTurnCall
{
public:
    explicit LoopTurnCall(std::function<void()> function);
    ~LoopTurnCall();

    /** The function runs once on a later turn; requests before it runs count as one. */
    void request();

    /** Forgets a request that has not run yet. */
    void cancel();

    bool isPending() const;

private:
    struct Wakeup;
    std::shared_ptr<Wakeup> wakeup;
};
