#pragma once
#include "support/ScopedEnvironment.h"

#include <juce_core/juce_core.h>

#include <vector>

/** The stand-in child program (support/StandInChildProgram.cpp, built for Linux and Windows alike) and the
   steps it takes: a test starts it where the program would start a child, and decides how that child behaves
   and ends. The steps are handed over in the environment for the life of this object, so every child started
   meanwhile takes them; they are verbs with their fields, as StandInChildProgram.cpp lists them:

        StandInChild child({{"say", "activity loading"}, {"crash"}});
        supervisor.run(StandInChild::program()); */
class StandInChild
{
public:
    using Steps = std::vector<juce::StringArray>;

    explicit StandInChild(const Steps& steps);

    /** The executable. */
    static juce::File program();

private:
    ScopedEnvironment environment;

    JUCE_DECLARE_NON_COPYABLE(StandInChild)
};
