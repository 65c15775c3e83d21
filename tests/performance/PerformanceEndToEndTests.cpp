#include "session/SessionComponent.h"
#include "session/SessionPageFixture.h"
#include "support/AppProcess.h"
#include "support/FixtureHost.h"
#include "support/PrivateDisplay.h"
#include "support/TemporaryHome.h"
#include "support/UserInput.h"

#include "support/ImageChecks.h"

#include <gtest/gtest.h>

// The program as a user runs it: open the Delay fixture, wait for the analysis, click the Performance tab and
// "Measure the latency now", then find the result in the session log and on the screen.
namespace
{
constexpr int graphWindowWidth = 1280, graphWindowHeight = 880;
const juce::String expectedLabel =
    "measured 1000 samples (20.83 ms) at the first -20 dB point, peak at 1000   |   "
    "reported 1000   |   impulse 0.5 on every input channel, 4352 samples observed";

juce::File newestLog(const juce::String& pattern, juce::Time notBefore)
{
    const auto logs = juce::File(KORVANE_APP_PATH).getParentDirectory().getChildFile("Log");
    juce::File newest;

    for (const auto& file : logs.findChildFiles(juce::File::findFiles, false, pattern))
        if (file.getCreationTime() >= notBefore &&
            (newest == juce::File() || file.getCreationTime() > newest.getCreationTime()))
            newest = file;

    return newest;
}

bool waitForText(const juce::File& file, const juce::String& text, int timeoutMs)
{
    for (int waited = 0; waited < timeoutMs; waited += 100)
    {
        if (file.existsAsFile() && file.loadFileAsString().contains(text))
            return true;

        juce::Thread::sleep(100);
    }

    return false;
}

/** Where things are in a page of the program's size: the same page built here (its plug-in does not exist,
    so it stays empty), laid out exactly as in the program. Also paints the latency label as it should look.
 */
struct PageLayout
{
    PageLayout()
    {
        page.setSize(graphWindowWidth, graphWindowHeight);
        auto& tabs = page.getTabs();
        performanceTab = page.getLocalArea(&tabs, tabs.getTabbedButtonBar().getTabButton(3)->getBounds());
        tabs.setCurrentTabIndex(3);

        auto& panel = page.getPerformancePanel();
        measureButton = page.getLocalArea(&panel, panel.measureLatencyButton.getBounds());
        label = page.getLocalArea(&panel, panel.latencyLabel.getBounds());
        panel.latencyLabel.setText(expectedLabel, juce::dontSendNotification);
        expected = page.createComponentSnapshot(label);
    }

    TemporaryHome home;
    juce::AudioDeviceManager devices;
    juce::AudioPluginFormatManager formats;
    SessionComponent page{SessionPageFixture::descriptionOfPath("Missing", juce::File("/nonexistent/x.vst3")),
                          devices, formats};
    juce::Rectangle<int> performanceTab, measureButton, label;
    juce::Image expected;
};

/** How many pixels of `expected` differ clearly from the screen's pixels at `at`. */
int differingPixels(const juce::Image& screen, juce::Point<int> at, const juce::Image& expected)
{
    int count = 0;

    for (int y = 0; y < expected.getHeight(); ++y)
        for (int x = 0; x < expected.getWidth(); ++x)
            if (colourDistance(screen.getPixelAt(at.x + x, at.y + y), expected.getPixelAt(x, y)) > 40)
                ++count;

    return count;
}
} // namespace

TEST(PerformanceEndToEnd, ClickingMeasureTheLatencyNowOnTheDelayFixture)
{
    const PageLayout layout;
    ASSERT_FALSE(layout.label.isEmpty());

    TemporaryHome home;
    PrivateDisplay display;
    ASSERT_TRUE(display.isRunning());
    const auto startedAt = juce::Time::getCurrentTime() - juce::RelativeTime::seconds(1);

    AppProcess app(juce::StringArray{FixtureHost::bundle("Delay").getFullPathName()});
    ASSERT_TRUE(app.waitForWindow("Korvane"));
    const auto window = app.geometry();
    ASSERT_EQ(window.width, graphWindowWidth);
    ASSERT_EQ(window.height, graphWindowHeight);

    // The analysis is written into the log when it has finished.
    juce::File log;
    for (int i = 0; i < 300 && !log.existsAsFile(); ++i, juce::Thread::sleep(100))
        log = newestLog("Korvane_Fixture_Delay_*.txt", startedAt);
    ASSERT_TRUE(log.existsAsFile());
    ASSERT_TRUE(waitForText(log, "[INFO]", 120000)) << log.loadFileAsString();
    juce::Thread::sleep(500);

    UserInput input;
    ASSERT_TRUE(input.isAvailable());
    input.click(window.x + layout.performanceTab.getCentreX(), window.y + layout.performanceTab.getCentreY());
    juce::Thread::sleep(500);
    input.click(window.x + layout.measureButton.getCentreX(), window.y + layout.measureButton.getCentreY());

    ASSERT_TRUE(waitForText(log, "[LATENCY] measured 1000 smp", 30000)) << log.loadFileAsString();
    juce::Thread::sleep(500);

    const auto screenshot = juce::File(KORVANE_ARTEFACT_DIR).getChildFile("PerformanceEndToEnd-latency.png");
    juce::File(KORVANE_ARTEFACT_DIR).createDirectory();
    ASSERT_TRUE(app.screenshot(screenshot));
    EXPECT_EQ(app.close(), 0);

    EXPECT_TRUE(log.loadFileAsString().contains(
        "[LATENCY] measured 1000 smp (first point 20 dB below the peak), peak at 1000 smp | reported 1000 "
        "smp | "
        "impulse 0.5 on every input channel, 4352 samples observed | 48000 Hz 256 smp"))
        << log.loadFileAsString();

    // The label shows the text, pixel for pixel as the same label painted here.
    const auto screen = juce::ImageFileFormat::loadFrom(screenshot);
    ASSERT_TRUE(screen.isValid());
    const auto at = juce::Point<int>(window.x, window.y) + layout.label.getPosition();
    const auto allowed = layout.expected.getWidth() * layout.expected.getHeight() / 100;
    EXPECT_LE(differingPixels(screen, at, layout.expected), allowed)
        << "see " << screenshot.getFullPathName();
}
