#include "app/KorvaneLookAndFeel.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// JUCE's message manager and singletons must exist for the whole test run; the message thread is this one.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    KorvaneLookAndFeel lookAndFeel; // components and snapshots look as they do in the program
    juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
    const int result = RUN_ALL_TESTS();
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    return result;
}
