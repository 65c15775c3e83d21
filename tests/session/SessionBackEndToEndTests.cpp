#include "support/AppProcess.h"
#include "support/LogLines.h"
#include "support/MessageLoop.h"
#include "support/PrivateDisplay.h"
#include "support/TemporaryHome.h"
#include "support/TestFolders.h"
#include "support/UserInput.h"

#include <gtest/gtest.h>

#include <regex>

// The program on a display of the test's own, clicked with a real mouse while it analyses a plug-in whose
// every prepare takes 300 ms.
namespace
{

// The session log the program started for the SlowPrepare fixture since `startedAt`.
juce::File newestSlowPrepareLog(juce::Time startedAt)
{
    const auto logs = juce::File(KORVANE_APP_PATH).getParentDirectory().getChildFile("Log");
    juce::File newest;

    for (const auto& file :
         logs.findChildFiles(juce::File::findFiles, false, "Korvane_Fixture_SlowPrepare_*.txt"))
        if (file.getLastModificationTime() >= startedAt &&
            (newest == juce::File() || file.getLastModificationTime() > newest.getLastModificationTime()))
            newest = file;

    return newest;
}

int countStepLines(const juce::File& log)
{
    int steps = 0;

    for (const auto& text : taggedTexts(log, "PROBE"))
        steps += std::regex_match(text.toStdString(), std::regex(R"(\d+/\d+ .*)")) ? 1 : 0;

    return steps;
}

TEST(SessionBackEndToEnd, ARealClickOnBackDuringSlowStepsReturnsToTheStartPageWithinOneStep)
{
    TemporaryHome home;
    PrivateDisplay display;
    ASSERT_TRUE(display.isRunning());
    const auto startedAt = juce::Time::getCurrentTime() - juce::RelativeTime::seconds(2);

    AppProcess app(juce::StringArray{
        juce::File(KORVANE_FIXTURE_DIR).getChildFile("FixtureSlowPrepare.vst3").getFullPathName()});
    ASSERT_TRUE(app.waitForWindow("Korvane"));

    juce::File log;
    ASSERT_TRUE(waitFor(
        [&]
        {
            log = newestSlowPrepareLog(startedAt);
            return log.existsAsFile() && log.loadFileAsString().contains(" sample rate 11025");
        },
        60000))
        << "the analysis never reached its second sample-rate step";

    // The page's "< Back" button sits at the left of its header, 8 to 88 across and 6 to 34 down.
    const auto window = app.geometry();
    const auto stepsBeforeTheClick = countStepLines(log);
    UserInput input;
    ASSERT_TRUE(input.isAvailable());
    input.click(window.x + 48, window.y + 20);

    // The click lands during a step at the latest one step after the count was taken; that step ends, then
    // the click is handled and no other step starts.
    ASSERT_TRUE(waitFor([&] { return log.loadFileAsString().contains("[SESSION] closed"); }, 20000))
        << "the click did not close the session";
    EXPECT_LE(countStepLines(log), stepsBeforeTheClick + 2);
    EXPECT_LT(countStepLines(log), 106);

    EXPECT_TRUE(app.screenshot(artefacts.getChildFile("session-back-during-slow-steps.png")));
    EXPECT_EQ(app.close(), 0);
}
} // namespace
