#include "support/StandInChild.h"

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
    environment.set("KORVANE_STAND_IN_STEPS", lines.joinIntoString("\n"));
}

juce::File StandInChild::program()
{
    return juce::File(KORVANE_STAND_IN_CHILD_PATH);
}
