/*
 * Checks that plug-in instances wrapped by makeSharedInstance are not destroyed when their last
 * reference goes. Instead kv::Graveyard destroys them later, on the thread that pumps the message
 * loop, each at least deletionDelayMs after its own release. GainInstances creates instances of
 * the fixture's Gain plug-in and reads the fixture log's created and destroyed events, with their
 * instance numbers, times and thread ids. The Graveyard's timer runs only while something waits to
 * be deleted, and after abandonAll nothing waiting is ever deleted.
 */
#include <gtest/gtest.h>

#include "instance/Graveyard.h"
#include "instance/SharedInstance.h"
#include "support/FixtureHost.h"
#include "support/LogLines.h"
#include "support/MessageLoop.h"

#include "FixtureLog.h"

#include <map>

namespace
{
struct GainInstances
{
    FixtureHost host;
    // The first description the host finds for the fixture named Gain.
    juce::PluginDescription description = host.describe("Gain").front();

    std::shared_ptr<juce::AudioPluginInstance> create()
    {
        juce::String error;
        return makeSharedInstance(host.formats().createPluginInstance(description, 48000.0, 512, error));
    }

    // Instance number -> time of its "destroyed" line.
    std::map<int, double> destructionTimes() const
    {
        std::map<int, double> times;

        // A later destroyed event for the same number would overwrite an earlier one.
        for (const auto& event : host.events(FixtureLog::destroyed))
            times[event.instance] = event.timeMs;

        return times;
    }

    // Read right after create, so it gives the number of the instance just made.
    int lastCreatedInstance() const { return host.events(FixtureLog::created).back().instance; }
};

TEST(Graveyard, DeletesEachInstanceOnTheMessageThreadMoreThan4sAfterItsOwnRelease)
{
    GainInstances gain;
    auto first = gain.create();
    const auto firstNumber = gain.lastCreatedInstance();
    auto second = gain.create();
    const auto secondNumber = gain.lastCreatedInstance();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    first.reset();
    const auto firstReleasedMs = juce::Time::getMillisecondCounterHiRes();
    // 100 ms between the two releases, so each deletion must be timed from its own release, not
    // from the first one.
    pumpFor(100);
    second.reset();
    const auto secondReleasedMs = juce::Time::getMillisecondCounterHiRes();

    EXPECT_EQ(gain.destructionTimes().count(firstNumber), 0u)
        << "released instances must not be deleted at once";
    EXPECT_TRUE(kv::Graveyard::get().isTimerRunning());

    // Waits up to 15 s for the instance released later; by then the earlier one must be gone too.
    ASSERT_TRUE(pumpUntil([&] { return gain.destructionTimes().count(secondNumber) == 1; }, 15000));
    const auto destroyed = gain.destructionTimes();
    ASSERT_EQ(destroyed.count(firstNumber), 1u);
    EXPECT_GE(destroyed.at(firstNumber) - firstReleasedMs, kv::Graveyard::deletionDelayMs);
    EXPECT_GE(destroyed.at(secondNumber) - secondReleasedMs, kv::Graveyard::deletionDelayMs);

    // Every destruction must have run on this test's thread, the one pumping messages.
    for (const auto& event : gain.host.events(FixtureLog::destroyed))
        EXPECT_EQ(event.tid, currentThreadId()) << event.line;

    EXPECT_FALSE(kv::Graveyard::get().isTimerRunning());
}

TEST(Graveyard, AbandonedInstancesAreNeverDeleted)
{
    GainInstances gain;
    auto instance = gain.create();
    const auto number = gain.lastCreatedInstance();
    instance.reset();

    kv::Graveyard::get().abandonAll();
    EXPECT_FALSE(kv::Graveyard::get().isTimerRunning());

    // Waits the whole delay plus two timer ticks, long enough for a deletion to have happened.
    pumpFor((int)kv::Graveyard::deletionDelayMs + 2 * kv::Graveyard::tickMs);
    EXPECT_EQ(gain.destructionTimes().count(number), 0u);
}

TEST(Graveyard, AnEmptyInstanceGivesAnEmptyPointerAndStartsNothing)
{
    EXPECT_EQ(makeSharedInstance(nullptr), nullptr);
    EXPECT_FALSE(kv::Graveyard::get().isTimerRunning());
}
} // namespace
