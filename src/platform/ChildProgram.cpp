#include "platform/ChildProgram.h"

std::optional<ChildProgram::Ending> ChildProgram::waitForEnd(int timeoutMs, juce::String& output)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;

    while (juce::Time::getMillisecondCounterHiRes() < deadline)
    {
        output << readOutput(outputOpen() ? 50 : 10);

        if (ending().has_value())
        {
            // What the child wrote just before it ended is still in the pipe.
            for (auto rest = readOutput(0); outputOpen() && rest.isNotEmpty(); rest = readOutput(0))
                output << rest;
            return ended;
        }
    }

    kill();
    return std::nullopt;
}
