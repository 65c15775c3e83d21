#include "app/WhenWindowShows.h"

namespace
{
constexpr int checkEveryMs = 50;
}

WhenWindowShows::WhenWindowShows(juce::Component& windowToWatch, std::function<void()> actionToRun,
                                 int patienceMs)
    : window(&windowToWatch), action(std::move(actionToRun)),
      deadlineMs(juce::Time::getMillisecondCounterHiRes() + patienceMs)
{
    startTimer(checkEveryMs);
}

WhenWindowShows::~WhenWindowShows()
{
    stopTimer();
}

void WhenWindowShows::timerCallback()
{
    if (window == nullptr)
    {
        stopTimer();
        return;
    }

    const bool inFront = window->isShowing() && juce::Process::isForegroundProcess();

    if (!inFront && juce::Time::getMillisecondCounterHiRes() < deadlineMs)
    {
        // On X11 the focus can only be given to a mapped window, so this is asked again until it takes.
        if (window->isShowing())
            window->toFront(true);
        return;
    }

    stopTimer();
    auto toRun = std::move(action);
    action = nullptr;
    toRun();
}
