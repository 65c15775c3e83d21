#include "platform/LoopTurnCall.h"

#include "platform/MessageThreadCheck.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <vector>

#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <fcntl.h>
#include <sys/eventfd.h>
#include <unistd.h>

struct LoopTurnCall::Wakeup
{
    int fd = -1; // an eventfd; -1 when none could be made, and requests are posted messages instead
    bool pending = false;
    std::function<void()> function;

    // Runs the function if a request is still pending; the caller keeps this object alive meanwhile.
    void run()
    {
        if (!pending)
            return;

        pending = false;
        function();
    }
};

namespace
{
// An eventfd numbered above every descriptor the message loop watches now, or -1.
int makeDescriptorAboveWatchedOnes()
{
    const auto fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    const auto watched = juce::LinuxEventLoopInternal::getRegisteredFds();

    if (fd < 0 || watched.empty())
        return fd;

    const auto lowestAllowed = *std::max_element(watched.begin(), watched.end()) + 1;

    if (fd >= lowestAllowed)
        return fd;

    const auto moved = fcntl(fd, F_DUPFD_CLOEXEC, lowestAllowed);
    close(fd);
    return moved;
}
} // namespace

LoopTurnCall::LoopTurnCall(std::function<void()> function) : wakeup(std::make_shared<Wakeup>())
{
    wakeup->function = std::move(function);
    wakeup->fd = makeDescriptorAboveWatchedOnes();

    if (wakeup->fd < 0)
        return;

    // The loop may still call a copy of this handler in the turn that unregisters it, so the handler holds
    // the state weakly and touches the descriptor only while the state lives.
    juce::LinuxEventLoop::registerFdCallback(wakeup->fd,
                                             [weak = std::weak_ptr<Wakeup>(wakeup)](int fd)
                                             {
                                                 if (const auto state = weak.lock())
                                                 {
                                                     eventfd_t count = 0;
                                                     eventfd_read(fd, &count);
                                                     state->run();
                                                 }
                                             });
}

LoopTurnCall::~LoopTurnCall()
{
    if (wakeup->fd >= 0)
    {
        juce::LinuxEventLoop::unregisterFdCallback(wakeup->fd);
        close(wakeup->fd);
    }
}

void LoopTurnCall::request()
{
    MessageThreadCheck::require("LoopTurnCall::request");
    if (wakeup->pending)
        return;

    wakeup->pending = true;

    if (wakeup->fd >= 0)
    {
        eventfd_write(wakeup->fd, 1);
        return;
    }

    juce::MessageManager::callAsync(
        [weak = std::weak_ptr<Wakeup>(wakeup)]
        {
            if (const auto state = weak.lock())
                state->run();
        });
}

void LoopTurnCall::cancel()
{
    wakeup->pending = false;
}

bool LoopTurnCall::isPending() const
{
    return wakeup->pending;
}
