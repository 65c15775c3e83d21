#include "look/KorvaneLookAndFeel.h"
#include "selection/PluginFileReader.h"
#include "session/NewProcessPlayer.h"
#include "support/MessageThreadBreaches.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstring>

// JUCE's message manager and singletons must exist for the whole test run; the message thread is this one.
int main(int argc, char** argv)
{
    // The program reads plug-in files in a child copy of the running executable; in the tests that is this
    // one.
    if (argc == 3 && std::strcmp(argv[1], describeOption) == 0)
        runPluginFileDescriber(juce::CharPointer_UTF8(argv[2]));

    // The two-instances check plays a lone instance in a new process of the running executable too.
    if (argc == 5 && std::strcmp(argv[1], playAloneOption) == 0)
        runAlonePlayer(juce::CharPointer_UTF8(argv[2]), juce::String(argv[3]).getLargeIntValue(),
                       juce::String(argv[4]).getIntValue());

    testing::InitGoogleTest(&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    failTestsOnMessageThreadBreach();
    KorvaneLookAndFeel lookAndFeel; // components and snapshots look as they do in the program
    juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
    const int result = RUN_ALL_TESTS();
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    return result;
}
