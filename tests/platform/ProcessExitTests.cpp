#include "platform/ProcessExit.h"

#include <cstdio>
#include <cstdlib>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
void reportExitHandler()
{
    std::fputs("exit handler ran", stderr);
}

// Text still in a stream buffer reaches the output, but nothing registered for the normal exit runs.
[[noreturn]] void exitWithBufferedTextAndAnExitHandler()
{
    static char buffer[4096];
    std::setvbuf(stderr, buffer, _IOFBF, sizeof(buffer));
    std::atexit(reportExitHandler);
    std::fputs("buffered before the exit", stderr);
    exitProcessNow(7);
}

TEST(PlatformProcessExit, EndsWithTheCodeAfterFlushingAndSkipsExitHandlers)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(exitWithBufferedTextAndAnExitHandler(), testing::ExitedWithCode(7),
                testing::AllOf(testing::HasSubstr("buffered before the exit"),
                               testing::Not(testing::HasSubstr("exit handler ran"))));
}
} // namespace
