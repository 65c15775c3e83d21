#pragma once
#include "automation/AutomationReport.h"

class SessionComponent;

/** What the automation does on a session page's Audio Test side, through the same operations a user's clicks
    reach, and what it reads back for the report. Each operation is safe to call before the page is ready: it
    then does nothing (and says so where it returns a result). Message thread. */

/** Sets the Audio Test tab playing (like pressing Start, without its log line). */
void startAudioTest(SessionComponent& session);

/** What came of choosing a driver. */
enum class DriverChoice
{
    notFound,   // no offered device type matches (or there is no tab)
    deviceOpen, // the type was selected and its device plays the engine
    offline     // the type was selected but opened no device (a JACK server that is not running): offline
};

/** Selects, with notification, the first device type the tab offers whose name contains `driverName` (case
    ignored), silencing the engine's device outputs first. When that type opens no device, the tab goes
    offline, so the audio test still plays. */
DriverChoice selectDriver(SessionComponent& session, const juce::String& driverName);

/** Selects the tab's input channel count `channels` with notification when it is offered. */
void selectInputChannels(SessionComponent& session, int channels);

/** Opens the plug-in editor as "Open VST" does. */
void openPluginEditor(SessionComponent& session);

/** Measures the latency now, as "Measure the latency now" does. */
void measureLatencyNow(SessionComponent& session);

/** Shows tab 2 with the source "Device IN" (round 0) or "File" (round 1) switched on. */
void showSourceRound(SessionComponent& session, int round);

/** Copies the engine's figures, its ports, the reported and the last measured latency, the last statistics
   and whether the editor is open into `report`. */
void readSessionFigures(SessionComponent& session, AutomationReport& report);
