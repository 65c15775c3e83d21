#include "platform/LoopTurnCall.h"

#include "platform/MessageThreadCheck.h"

#include <juce_events/juce_events.h>

#include <windows.h>

#include <map>

// Windows hands a thread its queued messages in a fixed order: posted messages (JUCE's callAsync and timer
// calls among them), then input, then paints, and timer messages last, only when nothing else waits. A
// request posts a message; when it arrives with no input or paint waiting, the function runs at once,
// otherwise from a one-shot thread timer of the message thread, whose message comes after the input and
// repaints.
struct LoopTurnCall::Wakeup : std::enable_shared_from_this<LoopTurnCall::Wakeup>
{
    bool pending = false;
    UINT_PTR timer = 0; // the thread timer of a deferred call, 0 when none
    std::function<void()> function;

    void run()
    {
        if (!pending)
            return;

        pending = false;
        function();
    }

    void runOrDefer()
    {
        if (!pending || timer != 0)
            return;

        if (HIWORD(GetQueueStatus(QS_INPUT | QS_PAINT)) == 0)
            return run();

        timer = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, onTimer);
        if (timer == 0)
            return run();
        deferred()[timer] = weak_from_this();
    }

    void cancelTimer()
    {
        if (timer == 0)
            return;

        KillTimer(nullptr, timer);
        deferred().erase(timer);
        timer = 0;
    }

    // The deferred calls by timer id; only the message thread touches it.
    static std::map<UINT_PTR, std::weak_ptr<Wakeup>>& deferred()
    {
        static std::map<UINT_PTR, std::weak_ptr<Wakeup>> calls;
        return calls;
    }

    static void CALLBACK onTimer(HWND, UINT, UINT_PTR id, DWORD)
    {
        KillTimer(nullptr, id);
        const auto found = deferred().find(id);
        if (found == deferred().end())
            return;

        const auto state = found->second.lock();
        deferred().erase(found);
        if (state == nullptr || state->timer != id)
            return;

        state->timer = 0;
        state->run();
    }
};

LoopTurnCall::LoopTurnCall(std::function<void()> function) : wakeup(std::make_shared<Wakeup>())
{
    wakeup->function = std::move(function);
}

LoopTurnCall::~LoopTurnCall()
{
    cancel();
}

void LoopTurnCall::request()
{
    MessageThreadCheck::require("LoopTurnCall::request");
    if (wakeup->pending)
        return;

    wakeup->pending = true;
    juce::MessageManager::callAsync(
        [weak = std::weak_ptr<Wakeup>(wakeup)]
        {
            if (const auto state = weak.lock())
                state->runOrDefer();
        });
}

void LoopTurnCall::cancel()
{
    wakeup->pending = false;
    wakeup->cancelTimer();
}

bool LoopTurnCall::isPending() const
{
    return wakeup->pending;
}
