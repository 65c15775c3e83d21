#include "platform/MessageThreadCheck.h"

#include "instance/Graveyard.h"
#include "support/MessageThreadBreaches.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The tests run with the breach handler of their main(): a call off the message thread fails the test.
TEST(MessageThreadCheck, CallOffTheMessageThreadFailsTheTestNamingTheEntryPoint)
{
    EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(
        std::thread([] { MessageThreadCheck::require("Somewhere::call"); }).join(),
        "Somewhere::call was called off the message thread");
}

// An entry point that states the contract reports a call from another thread, and only that call.
TEST(MessageThreadCheck, EntryPointReportsOnlyTheCallFromAnotherThread)
{
    std::mutex mutex;
    std::vector<std::string> breaches;
    MessageThreadCheck::onBreach(
        [&](const char* where)
        {
            const std::lock_guard<std::mutex> lock(mutex);
            breaches.emplace_back(where);
        });

    std::thread([] { kv::Graveyard::get().addEntry(nullptr); }).join();
    kv::Graveyard::get().addEntry(nullptr);
    MessageThreadCheck::require("on the message thread");
    failTestsOnMessageThreadBreach();

    EXPECT_EQ(breaches, std::vector<std::string>{"Graveyard::addEntry"});
}
