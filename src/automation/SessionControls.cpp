#include "automation/SessionControls.h"

#include "session/SessionComponent.h"

// The session page gets its engine and Audio Test tab when its analysis has finished; until they exist these
// operations have nothing to drive and the report keeps its defaults.

bool startAudioTest(SessionComponent&)
{
    return false;
}

bool selectDriver(SessionComponent&, const juce::String&)
{
    return false;
}

void selectInputChannels(SessionComponent&, int) {}

void openPluginEditor(SessionComponent&) {}

void measureLatencyNow(SessionComponent&) {}

bool showSourceRound(SessionComponent&, int)
{
    return false;
}

void readSessionFigures(SessionComponent& session, AutomationReport& report)
{
    if (auto* probe = session.getProbe())
        report.reportedLatencySamples = probe->instance->getLatencySamples();
}
