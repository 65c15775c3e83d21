/*
 * Keeps one process-wide breach handler and checks the calling thread against JUCE's message
 * thread, calling that handler or, when none is set, JUCE's assertion.
 */
#include "platform/MessageThreadCheck.h"

#include <juce_events/juce_events.h>

namespace
{
std::function<void(const char*)>& breachHandler()
{
    static std::function<void(const char*)> handler;
    return handler;
}
} // namespace

void MessageThreadCheck::onBreach(std::function<void(const char* where)> handler)
{
    breachHandler() = std::move(handler);
}

void MessageThreadCheck::require(const char* where)
{
    const auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    // With no message manager the loop has not started or has ended.
    if (messageManager == nullptr || messageManager->isThisTheMessageThread())
        return;

    if (breachHandler())
        breachHandler()(where);
    else
        jassertfalse;
}
