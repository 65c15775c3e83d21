#pragma once
#include "platform/FatalSignalGuard.h"

/** The record a plug-in crash leaves for the next start, and the notice the start page shows for it. */

/** "LastCrash.txt" in the settings folder of the given storage name ("Korvane" or "KorvaneAuto"). */
juce::File crashMarkerFile(const juce::String& storageName);

/** The start page's notice (translated): the plug-in, what it was doing and, when it had one, its log file.
 */
juce::String crashNoticeText(const CrashMarker& marker);
