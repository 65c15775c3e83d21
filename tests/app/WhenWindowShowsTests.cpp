/*
 * Tests that `WhenWindowShows` calls its function once, after its window is actually showing, and
 * not at all if the window is destroyed first. The message loop is pumped by hand so that the
 * object's waiting can advance.
 */
#include "app/WhenWindowShows.h"

#include <gtest/gtest.h>

namespace
{
// Runs the message loop in 20 ms slices until `done` holds or the time runs out, then returns
// `done` one last time so a late success still counts.
bool pumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;

    while (!done() && juce::Time::getMillisecondCounterHiRes() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);

    return done();
}

struct TestWindow : juce::DocumentWindow
{
    TestWindow() : juce::DocumentWindow("WhenWindowShows test", juce::Colours::black, 0, true)
    {
        setUsingNativeTitleBar(true);
        centreWithSize(300, 200);
    }
};

TEST(WhenWindowShows, RunsOnceTheWindowIsOnScreenAndNotBefore)
{
    TestWindow window;
    int runs = 0;
    bool showingWhenRun = false;
    WhenWindowShows wait(window,
                         [&]
                         {
                             ++runs;
                             showingWhenRun = window.isShowing();
                         });

    // 300 ms of events before `setVisible`: a run here would mean the function fires without the
    // window being shown.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(300);
    EXPECT_EQ(runs, 0) << "the window has not been shown yet";

    window.setVisible(true);
    ASSERT_TRUE(pumpUntil([&] { return runs > 0; }, 20000));
    EXPECT_TRUE(showingWhenRun);
    EXPECT_TRUE(wait.hasRun());

    // More events after the first run must not call the function a second time.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(300);
    EXPECT_EQ(runs, 1);
}

TEST(WhenWindowShows, NeverRunsWhenTheWindowIsGoneFirst)
{
    auto window = std::make_unique<TestWindow>();
    bool ran = false;
    WhenWindowShows wait(
        *window, [&] { ran = true; }, 200);
    // The window is destroyed while `wait` still refers to it; pumping 600 ms afterwards must not
    // call the function.
    window.reset();

    juce::MessageManager::getInstance()->runDispatchLoopUntil(600);
    EXPECT_FALSE(ran);
}
} // namespace
