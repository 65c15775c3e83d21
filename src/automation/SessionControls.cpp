#include "automation/SessionControls.h"

#include "session/SessionComponent.h"

// Until the analysis has finished the page has no Audio Test tab; the operations then have nothing to drive.

namespace
{
constexpr int audioTestTabIndex = 2;
} // namespace

void startAudioTest(SessionComponent& session)
{
    if (auto* panel = session.getTestPanel())
        panel->setPlaying(true);
}

DriverChoice selectDriver(SessionComponent& session, const juce::String& driverName)
{
    auto* panel = session.getTestPanel();
    if (panel == nullptr)
        return DriverChoice::notFound;

    auto& devices = panel->getDevices();
    const auto& names = devices.getDeviceTypeNames();

    for (int i = 0; i < names.size(); ++i)
    {
        if (!names[i].containsIgnoreCase(driverName))
            continue;

        // Nothing is heard from a run nobody listens to: the outputs are metered, then cleared.
        auto& engine = session.getEngine();
        engine.setOutputSilenced(true);
        devices.driverChooser.setSelectedId(i + 1, juce::sendNotificationSync);

        // A user would choose again after a failed open; a run has nobody to do that, and a stopped engine
        // would leave the rest of the audio test without a block.
        if (engine.deviceRunning())
            return DriverChoice::deviceOpen;

        devices.goOffline();
        return DriverChoice::offline;
    }

    return DriverChoice::notFound;
}

void selectInputChannels(SessionComponent& session, int channels)
{
    auto* panel = session.getTestPanel();
    if (panel == nullptr)
        return;

    auto& countChooser = panel->getControls().inFormats.countChooser;
    if (countChooser.indexOfItemId(channels) >= 0)
        countChooser.setSelectedId(channels, juce::sendNotificationSync);
}

void openPluginEditor(SessionComponent& session)
{
    if (auto* panel = session.getTestPanel())
        panel->openEditor();
}

void measureLatencyNow(SessionComponent& session)
{
    session.measureLatencyNow();
}

void showSourceRound(SessionComponent& session, int round)
{
    auto* panel = session.getTestPanel();
    if (panel == nullptr)
        return;

    session.getTabs().setCurrentTabIndex(audioTestTabIndex, true);

    // Called on every tick until the screenshot: the source changes (and is logged) once.
    auto& controls = panel->getControls();
    auto& button = round == 0 ? controls.deviceInButton : controls.fileButton;
    if (!button.getToggleState())
    {
        button.setToggleState(true, juce::dontSendNotification);
        panel->onSourceChanged();
        panel->getCanvas().updateCanvasSize();
    }
}

void readSessionFigures(SessionComponent& session, AutomationReport& report)
{
    const auto& engine = session.getEngine();
    report.ports = engine.getPorts();
    report.engine.sampleRate = engine.sampleRate();
    report.engine.blockSize = engine.blockSize();
    report.engine.blocksProcessed = engine.callbackCount();
    report.engine.prepareMs = engine.prepareMs();

    if (auto* panel = session.getTestPanel())
        report.editorOpen = panel->getEditorWindow() != nullptr;

    const auto plugin = engine.plugin();
    report.reportedLatencySamples = plugin != nullptr ? plugin->getLatencySamples() : 0;

    const auto& latency = session.getLastLatency();
    if (latency.ok || latency.detail.isNotEmpty())
        report.latency = latency;

    report.performance = session.getPerformancePanel().getStats();
}
