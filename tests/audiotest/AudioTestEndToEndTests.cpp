#include "audiotest/AudioTestRig.h"
#include "audiotest/NodeGeometry.h"
#include "look/AppSettings.h"
#include "look/Palette.h"
#include "support/AppProcess.h"
#include "support/ImageChecks.h"
#include "support/JackServer.h"
#include "support/MessageLoop.h"
#include "support/PrivateDisplay.h"
#include "support/TemporaryHome.h"
#include "support/UserInput.h"

#include <gtest/gtest.h>

// The Audio Test tab in the real program on a display of the test's own, driven by real mouse and keyboard
// events: patching by dragging, Delete on a selected curve, Start, the meters on screen, Bypass, the editor
// window opened, closed by its close button and left open when going back; Offline chosen after the advanced
// settings were shown is still the choice of the next session.

namespace
{
constexpr int narrowWindowWidth = 1000; // narrower than the canvas's minimum: the node gap is 60
constexpr int windowHeight = 880;

/** The plug-in's session logs in the program's log folder. */
juce::Array<juce::File> sessionLogs(const juce::String& pluginFileName)
{
    const auto logs = juce::File(KORVANE_APP_PATH).getParentDirectory().getChildFile("Log");
    return logs.findChildFiles(juce::File::findFiles, false, "Korvane_" + pluginFileName + "_*.txt");
}

/** The plug-in's session log that was not there before a program started. A time cannot tell it apart: on
    Linux a file's "creation" time is its last change, and the previous session writes its log as it closes.
 */
juce::File newSessionLog(const juce::String& pluginFileName, const juce::Array<juce::File>& before)
{
    for (const auto& file : sessionLogs(pluginFileName))
        if (!before.contains(file))
            return file;
    return {};
}

/** Where the session page puts the Audio Test tab's button and content, found with a tab component laid out
    as the page lays out its own (same look, same names, same size). */
struct SessionTabs
{
    juce::Rectangle<int> audioTestButton, content;

    SessionTabs()
    {
        juce::TabbedComponent tabs(juce::TabbedButtonBar::TabsAtTop);
        juce::Component pages[4];
        tabs.setTabBarDepth(32);
        int index = 0;
        for (const auto* name : {"Info", "Channels", "Audio Test", "Performance"})
            tabs.addTab(name, juce::Colours::black, &pages[index++], false);

        // The page: a 40 pixel header and an 18 pixel log line above, 58 + 30 + 6 pixels of rows below.
        tabs.setBounds(0, 58, narrowWindowWidth, windowHeight - 58 - 58 - 30 - 6);
        tabs.setCurrentTabIndex(2);
        auto& bar = tabs.getTabbedButtonBar();
        audioTestButton = bar.getTabButton(2)->getBounds() + bar.getPosition() + tabs.getPosition();
        content = pages[2].getBounds() + tabs.getPosition();
        tabs.clearTabs();
    }
};
} // namespace

TEST(AudioTestEndToEnd, PatchPlayBypassAndTheEditorWithRealInput)
{
    TemporaryHome home;
    PrivateDisplay display;
    ASSERT_TRUE(display.isRunning());
    const auto logsBefore = sessionLogs("Fixture_Editor");
    const auto bundle = juce::File(KORVANE_FIXTURE_DIR).getChildFile("FixtureEditor.vst3");

    AppProcess app({"--size", juce::String(narrowWindowWidth) + "x" + juce::String(windowHeight),
                    bundle.getFullPathName()});
    ASSERT_TRUE(app.waitForWindow("Korvane"));

    // Ready: the tab has gone offline (the DEVICE line is the last thing the page does before it is ready).
    juce::File log;
    ASSERT_TRUE(waitFor(
        [&]
        {
            log = newSessionLog("Fixture_Editor", logsBefore);
            return log.existsAsFile() && log.loadFileAsString().contains("[DEVICE] offline");
        },
        60000));
    const auto logText = [&log] { return log.loadFileAsString(); };
    const auto lastLine = [&logText](const juce::String& tag)
    {
        const auto lines = juce::StringArray::fromLines(logText());
        for (int i = lines.size(); --i >= 0;)
            if (lines[i].contains("[" + tag + "] "))
                return lines[i].fromFirstOccurrenceOf("[" + tag + "] ", false, false);
        return juce::String();
    };

    const auto window = app.geometry();
    const SessionTabs tabs;
    UserInput input;
    ASSERT_TRUE(input.isAvailable());

    const auto tabButton = tabs.audioTestButton.getCentre();
    input.click(window.x + tabButton.x, window.y + tabButton.y);

    // Canvas positions on the screen: the viewport sits 8 in and 160 down in the tab; the canvas starts at
    // its top left.
    const auto origin =
        juce::Point<int>(window.x, window.y) + tabs.content.getPosition() + juce::Point<int>(8, 160);
    NodePorts ports;
    ports.numSources = 1;
    ports.numVstIn = ports.numVstOut = ports.numDeviceOut = 2;
    const auto layout = NodeGeometry::compute(NodeGeometry::minimumWidth, 222, ports);
    const auto at = [&origin](juce::Point<int> p) { return origin + p; };
    const auto click = [&input, &at](juce::Point<int> p, int button = 1)
    {
        const auto s = at(p);
        input.click(s.x, s.y, button);
        juce::Thread::sleep(150);
    };
    const auto drag = [&input, &at](juce::Point<int> from, juce::Point<int> to)
    {
        const auto a = at(from);
        const auto b = at(to);
        input.drag(a.x, a.y, b.x, b.y);
        juce::Thread::sleep(150);
    };

    const auto gen = layout.dot(NodeGeometry::sourceColumn, 0);
    const auto vstIn1 = layout.dot(NodeGeometry::vstInColumn, 0);
    const auto vstOut1 = layout.dot(NodeGeometry::vstOutColumn, 0);
    const auto device1 = layout.dot(NodeGeometry::deviceColumn, 0);
    const auto belowNode = 362 + 24 * 2;

    click({layout.gap + 412 + 75, belowNode + 15}); // "Clear connections"
    ASSERT_TRUE(waitFor([&] { return lastLine("NODES") == "connections: (none)"; }, 10000))
        << lastLine("NODES");

    drag(gen, vstIn1);
    drag(vstOut1, device1);
    ASSERT_TRUE(
        waitFor([&] { return lastLine("NODES") == "connections: src1->vstIn1 vstOut1->devOut1"; }, 10000))
        << lastLine("NODES");

    click({(gen.x + vstIn1.x) / 2, gen.y}); // select the curve, then Delete
    input.pressKey("Delete");
    ASSERT_TRUE(waitFor([&] { return lastLine("NODES") == "connections: vstOut1->devOut1"; }, 10000))
        << lastLine("NODES");
    drag(gen, vstIn1);
    ASSERT_TRUE(
        waitFor([&] { return lastLine("NODES") == "connections: src1->vstIn1 vstOut1->devOut1"; }, 10000));

    click({26 + 120, 42 + 14}); // Start
    ASSERT_TRUE(waitFor([&] { return logText().contains("[SOURCE] play"); }, 10000));
    juce::Thread::sleep(800);

    const auto screenshot = juce::File(KORVANE_ARTEFACT_DIR).getChildFile("audiotest_end_to_end_playing.png");
    ASSERT_TRUE(app.screenshot(screenshot));
    const auto image = juce::ImageFileFormat::loadFrom(screenshot);
    ASSERT_TRUE(image.isValid());
    const auto meter = layout.meterBox(NodeGeometry::vstOutColumn, vstOut1) + origin;
    EXPECT_LE(closestPixel(image, meter, juce::Colour(Palette::green)), 8)
        << "the VST OUT 1 meter shows signal";
    const auto silentMeter =
        layout.meterBox(NodeGeometry::vstOutColumn, layout.dot(NodeGeometry::vstOutColumn, 1));
    EXPECT_GT(closestPixel(image, silentMeter + origin, juce::Colour(Palette::green)), 40)
        << "VST OUT 2 carries nothing";

    click({layout.gap + 480 + 31, 265 + 12}); // Bypass
    ASSERT_TRUE(waitFor([&] { return lastLine("PLAYBACK") == "bypass on"; }, 10000));

    const juce::Point<int> openVst{layout.gap + 546 + 42, 265 + 12};
    click(openVst);
    ASSERT_TRUE(waitFor([&] { return app.countWindows("Fixture Editor") == 1; }, 10000));
    EXPECT_TRUE(logText().contains("[EDITOR] opened the plug-in editor"));

    ASSERT_TRUE(app.closeWindow("Fixture Editor"));
    ASSERT_TRUE(waitFor([&] { return app.countWindows("Fixture Editor") == 0; }, 10000));

    click(openVst);
    ASSERT_TRUE(waitFor([&] { return app.countWindows("Fixture Editor") == 1; }, 10000));

    input.click(window.x + 8 + 40, window.y + 6 + 14); // "< Back" with the editor open
    ASSERT_TRUE(waitFor([&] { return logText().contains("[SESSION] closed"); }, 20000));
    EXPECT_EQ(app.close(), 0);

    const auto text = logText();
    const auto closedAt = text.indexOf("[EDITOR] closed the plug-in editor");
    EXPECT_GE(closedAt, 0);
    EXPECT_LT(closedAt, text.indexOf("[SESSION] closed"));
    int opened = 0;
    for (const auto& line : juce::StringArray::fromLines(text))
        opened += line.endsWith("[EDITOR] opened the plug-in editor") ? 1 : 0;
    EXPECT_EQ(opened, 2) << "closing with the close button and opening again writes a second line";
}

// The device manager tells its listeners late and of every change, the closing of the device for Offline
// included: the choice stored must be the user's, not that of the last message.
TEST(AudioTestEndToEnd, OfflineChosenAfterTheAdvancedSettingsIsStillOfflineNextTime)
{
    JackServer jack;
    ASSERT_TRUE(jack.isRunning()) << jack.error();
    const SessionTabs tabs;

    // A tab of this process, on the home the program will use, chooses the JACK device (so that a session
    // opens it) and tells where the choosers are on a tab of the program's size.
    AudioTestRig rig;
    rig.start(rig.loadFixture("Gain"));
    auto& devices = rig.panel->getDevices();
    devices.driverChooser.setSelectedId(devices.getDeviceTypeNames().indexOf("JACK") + 1,
                                        juce::sendNotificationSync);
    ASSERT_EQ(AppSettings::user().getValue(AppSettings::outputMode), "device");
    rig.panel->setSize(tabs.content.getWidth(), tabs.content.getHeight());
    const auto placeOf = [&rig, &tabs](juce::Component& component)
    {
        return rig.panel->getLocalArea(&component, component.getLocalBounds()).getCentre() +
               tabs.content.getPosition();
    };
    const auto driverChooser = placeOf(devices.driverChooser);
    const auto advancedButton = placeOf(rig.panel->getAdvancedButton());
    rig.stop();
    rig.devices.closeAudioDevice();
    AppSettings::user().saveIfNeeded();

    PrivateDisplay display;
    ASSERT_TRUE(display.isRunning());
    const auto bundle = juce::File(KORVANE_FIXTURE_DIR).getChildFile("FixtureGain.vst3").getFullPathName();
    const juce::StringArray arguments{
        "--size", juce::String(narrowWindowWidth) + "x" + juce::String(windowHeight), bundle};
    const auto deviceLine = [](const juce::File& log)
    {
        for (const auto& line : juce::StringArray::fromLines(log.loadFileAsString()))
            if (line.contains("[DEVICE] "))
                return line.fromFirstOccurrenceOf("[DEVICE] ", false, false);
        return juce::String();
    };

    // A session has started when its new log holds the DEVICE line.
    const auto sessionStarted = [&deviceLine](juce::File& log, const juce::Array<juce::File>& before)
    {
        log = newSessionLog("Fixture_Gain", before);
        return log.existsAsFile() && deviceLine(log).isNotEmpty();
    };

    auto logsBefore = sessionLogs("Fixture_Gain");
    {
        AppProcess app(arguments);
        ASSERT_TRUE(app.waitForWindow("Korvane"));
        juce::File log;
        ASSERT_TRUE(waitFor([&] { return sessionStarted(log, logsBefore); }, 60000));
        ASSERT_TRUE(deviceLine(log).startsWith("driver=JACK")) << deviceLine(log);

        const auto window = app.geometry();
        UserInput input;
        ASSERT_TRUE(input.isAvailable());
        const auto click = [&](juce::Point<int> p)
        {
            input.click(window.x + p.x, window.y + p.y);
            juce::Thread::sleep(400);
        };

        click(tabs.audioTestButton.getCentre());
        click(advancedButton);
        EXPECT_TRUE(app.screenshot(
            juce::File(KORVANE_ARTEFACT_DIR).getChildFile("audiotest_end_to_end_advanced_settings.png")));
        input.pressKey("Escape");
        juce::Thread::sleep(400);

        // The driver list opens on JACK, its first item; one step up wraps round to its last, Offline.
        click(driverChooser);
        input.pressKey("Up");
        input.pressKey("Return");
        ASSERT_TRUE(waitFor([&] { return log.loadFileAsString().contains("[DEVICE] offline"); }, 10000));
        juce::Thread::sleep(500); // the device manager's message about the closed device arrives

        click({8 + 40, 6 + 14}); // "< Back"
        ASSERT_TRUE(waitFor([&] { return log.loadFileAsString().contains("[SESSION] closed"); }, 20000));
        EXPECT_EQ(app.close(), 0);
    }

    logsBefore = sessionLogs("Fixture_Gain");
    AppProcess again(arguments);
    ASSERT_TRUE(again.waitForWindow("Korvane"));
    juce::File log;
    ASSERT_TRUE(waitFor([&] { return sessionStarted(log, logsBefore); }, 60000));
    EXPECT_TRUE(deviceLine(log).startsWith("offline")) << deviceLine(log);
    EXPECT_EQ(again.close(), 0);
}
