#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Runs an action once a window is on screen and the program is the one in front, asking for the focus until
    then. What the action shows then reaches the user: JUCE dismisses a pop-up menu at once while the program
    is not in front, and a window that is not yet on screen never has been. After `patienceMs` without the
    focus (another program kept it) the action runs anyway; it never runs when the window is gone first.
    Message thread only. */
class WhenWindowShows : private juce::Timer
{
public:
    WhenWindowShows(juce::Component& window, std::function<void()> action, int patienceMs = 15000);
    ~WhenWindowShows() override;

    bool hasRun() const { return action == nullptr; }

private:
    void timerCallback() override;

    juce::Component::SafePointer<juce::Component> window;
    std::function<void()> action;
    const double deadlineMs;
};
