#pragma once
#include "automation/AutomationReport.h"

class SessionComponent;

/** What the automation does on a session page's Audio Test side, through the same operations a user's clicks
    reach, and what it reads back for the report. Each operation is safe to call before the page is ready: it
    then does nothing (and says so where it returns a result). Message thread. */

/** Sets the Audio Test tab playing (like pressing Start, without its log line); false when there is no tab.
 */
bool startAudioTest(SessionComponent& session);

/** Selects, with notification, the first device type the tab offers whose name contains `driverName` (case
    ignored), silencing the engine's device outputs first; false when none matches or there is no tab. */
bool selectDriver(SessionComponent& session, const juce::String& driverName);

/** Selects the tab's input channel count `channels` with notification when it is offered. */
void selectInputChannels(SessionComponent& session, int channels);

/** Opens the plug-in editor as "Open VST" does. */
void openPluginEditor(SessionComponent& session);

/** Measures the latency now, as "Measure the latency now" does. */
void measureLatencyNow(SessionComponent& session);

/** Shows tab 2 with the source "Device IN" (round 0) or "File" (round 1) switched on; false when there is no
    Audio Test tab. */
bool showSourceRound(SessionComponent& session, int round);

/** Copies the engine's figures, its ports, the reported and the last measured latency into `report`. */
void readSessionFigures(SessionComponent& session, AutomationReport& report);
