#include "session/LoadTexts.h"

#include "analysis/PlainNumber.h"
#include "look/LanguageTable.h"

juce::String loadStartLogText(const juce::PluginDescription& description)
{
    return "creating the instance ... " + description.descriptiveName + " | " + description.manufacturerName +
           " | " + description.version + " | " + description.fileOrIdentifier;
}

juce::String loadCreatedLogText(double elapsedMs, double privateIncreaseMb, double workingSetIncreaseMb)
{
    return "created in " + plainNumber(elapsedMs) + " ms | memory private +" +
           juce::String(privateIncreaseMb, 1) + " MB, working set +" + juce::String(workingSetIncreaseMb, 1) +
           " MB";
}

juce::String loadedTitleText(const juce::PluginDescription& description)
{
    return description.name + "   -   " + description.manufacturerName + "   v" + description.version;
}

juce::String failedTitleText(const juce::PluginDescription& description)
{
    return tr("Failed to load") + " " + description.name;
}

juce::String loadErrorText(const juce::String& formatManagerError)
{
    return formatManagerError.isNotEmpty() ? formatManagerError : tr("The plug-in could not be created.");
}
