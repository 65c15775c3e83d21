#include "platform/LoopTurnCall.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <memory>

// The test thread is the message thread.
namespace
{
TEST(LoopTurnCall, WorkThatAsksForTheNextTurnLetsEveryPostedMessageRunFirst)
{
    // Each call posts a message and asks for the next call at once, as the analysis's slices do. A
    // self-posting message in its place would keep the loop in its message queue for good.
    juce::StringArray order;
    int calls = 0;
    std::unique_ptr<LoopTurnCall> turn;
    turn = std::make_unique<LoopTurnCall>(
        [&]
        {
            ++calls;
            order.add("call " + juce::String(calls));
            juce::MessageManager::callAsync([&order, n = calls] { order.add("message " + juce::String(n)); });

            if (calls < 5)
                turn->request();
        });

    turn->request();
    ASSERT_TRUE(pumpUntil([&] { return order.size() == 10; }, 20000)) << order.joinIntoString(", ");
    pumpFor(50);

    EXPECT_EQ(order, juce::StringArray({"call 1", "message 1", "call 2", "message 2", "call 3", "message 3",
                                        "call 4", "message 4", "call 5", "message 5"}));
}

TEST(LoopTurnCall, RunsOncePerRequestAndNeverAfterCancelOrDestruction)
{
    int calls = 0;
    auto turn = std::make_unique<LoopTurnCall>([&] { ++calls; });

    turn->request();
    turn->request();
    EXPECT_TRUE(turn->isPending());
    pumpFor(100);
    EXPECT_EQ(calls, 1) << "requests before the call are one request";
    EXPECT_FALSE(turn->isPending());

    turn->request();
    turn->cancel();
    pumpFor(100);
    EXPECT_EQ(calls, 1) << "a cancelled request runs";

    turn->request();
    turn.reset();
    pumpFor(100);
    EXPECT_EQ(calls, 1) << "a request outlived its owner";
}

TEST(LoopTurnCall, TheOwnerMayGoInsideTheCall)
{
    int calls = 0;
    std::unique_ptr<LoopTurnCall> turn;
    turn = std::make_unique<LoopTurnCall>(
        [&]
        {
            ++calls;
            turn.reset();
        });

    turn->request();
    pumpFor(100);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(turn, nullptr);
}
} // namespace
