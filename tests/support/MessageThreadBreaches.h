#pragma once
#include "platform/MessageThreadCheck.h"

#include <gtest/gtest.h>

/** Makes a call of a message-thread-only entry point on another thread fail the running test (the tests'
    main() does this for the whole run). Header only: every test program's main() includes it. */
inline void failTestsOnMessageThreadBreach()
{
    MessageThreadCheck::onBreach([](const char* where)
                                 { ADD_FAILURE() << where << " was called off the message thread"; });
}
