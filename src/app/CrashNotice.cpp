/*
 * Finds the crash record in the user settings folder and builds the start page's translated notice
 * from it, adding the log path only when one was recorded.
 */
#include "app/CrashNotice.h"

#include "look/LanguageTable.h"
#include "platform/SystemFolders.h"

juce::File crashMarkerFile(const juce::String& storageName)
{
    return userSettingsFolder(storageName).getChildFile("LastCrash.txt");
}

juce::String crashNoticeText(const CrashMarker& marker)
{
    auto text = tr("The last session ended when the plug-in crashed:") + " " + marker.pluginName + " (" +
                marker.activity + ").";

    if (marker.logFile.isNotEmpty())
        text << " " << tr("Its log:") << " " << marker.logFile;

    return text;
}
