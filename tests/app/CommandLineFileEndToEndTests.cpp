#include "support/AppProcess.h"
#include "support/MessageLoop.h"
#include "support/PrivateDisplay.h"
#include "support/ScopedEnvironment.h"
#include "support/TemporaryHome.h"
#include "support/UserInput.h"

#include <gtest/gtest.h>

// `Korvane PATH` with a file that holds several plug-ins, as a user starts it: the choice menu appears over
// the window, and the plug-in chosen with the keyboard opens its session.
namespace
{
// Instances of the fixture class made so far, by the lifecycle record.
int instancesMade(const juce::File& record, const juce::String& tag)
{
    int made = 0;

    for (const auto& line : juce::StringArray::fromLines(record.loadFileAsString()))
        if (line.contains(" " + tag + " ") && line.endsWith(" created"))
            ++made;

    return made;
}

TEST(CommandLineFileEndToEnd, FileWithSeveralPluginsOffersTheMenuAndOpensTheChosenOne)
{
    TemporaryHome home;
    PrivateDisplay display;
    ASSERT_TRUE(display.isRunning());
    const auto record = home.folder().getChildFile("lifecycle.txt");
    const ScopedEnvironment environment("KORVANE_FIXTURE_LOG", record.getFullPathName());

    AppProcess app(juce::StringArray{
        juce::File(KORVANE_FIXTURE_DIR).getChildFile("FixtureTwins.vst3").getFullPathName()});
    ASSERT_TRUE(app.waitForWindow("Korvane"));

    // The menu is a second window of the program over the main one.
    ASSERT_TRUE(waitFor([&] { return app.countWindows({}) >= 2; }, 40000)) << "no choice menu";
    EXPECT_TRUE(app.screenshot(juce::File(KORVANE_ARTEFACT_DIR).getChildFile("command-line-twins-menu.png")));
    juce::Thread::sleep(500);
    EXPECT_EQ(instancesMade(record, "TwinA"), 1) << "the scan's only, before any choice";
    EXPECT_EQ(instancesMade(record, "TwinB"), 1);

    // The menu opens below the window (the program's whole content is its target), its header first, then
    // "Fixture Twin A" and "Fixture Twin B"; the click goes to the second item.
    const auto window = app.geometry();
    const int twinBX = window.x + 100, twinBY = window.y + window.height + 67;
    UserInput input;
    ASSERT_TRUE(input.isAvailable());
    // The menu takes a click only once it has seen the pointer over the item; a slow machine may need a
    // second.
    for (int attempt = 0; attempt < 3 && instancesMade(record, "TwinB") < 2; ++attempt)
    {
        input.moveTo(twinBX, twinBY - 5);
        juce::Thread::sleep(300);
        input.moveTo(twinBX, twinBY);
        juce::Thread::sleep(300);
        input.click(twinBX, twinBY);
        waitFor([&] { return instancesMade(record, "TwinB") >= 2; }, 8000);
    }

    // The session (and then its analysis) makes instances of Twin B only.
    EXPECT_GE(instancesMade(record, "TwinB"), 2) << record.loadFileAsString();
    EXPECT_EQ(instancesMade(record, "TwinA"), 1);
    EXPECT_EQ(app.countWindows({}), 1) << "the menu is gone";
    EXPECT_TRUE(
        app.screenshot(juce::File(KORVANE_ARTEFACT_DIR).getChildFile("command-line-twin-b-session.png")));

    EXPECT_EQ(app.close(), 0);
}
} // namespace
