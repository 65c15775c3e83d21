#include "support/StandInChild.h"

#include <cstdlib>

namespace
{
constexpr const char* stepsVariable = "KORVANE_STAND_IN_STEPS";
}

StandInChild::StandInChild(const Steps& steps)
{
    // Each field percent-encoded, so that spaces, line ends and backslashes reach the child as they are.
    juce::StringArray lines;
    for (const auto& step : steps)
    {
        juce::StringArray fields;
        for (const auto& field : step)
            fields.add(juce::URL::addEscapeChars(field, true));
        lines.add(fields.joinIntoString(" "));
    }
    setenv(stepsVariable, lines.joinIntoString("\n").toRawUTF8(), 1);
}

StandInChild::~StandInChild()
{
    unsetenv(stepsVariable);
}

juce::File StandInChild::program()
{
    return juce::File(KORVANE_STAND_IN_CHILD_PATH);
}
