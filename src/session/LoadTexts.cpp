/*
 * Assembles the texts of loading by plain string concatenation. Log lines stay English and join
 * the description's fields and the measured figures. Title and status texts pass only their fixed
 * parts through tr, so names and versions appear as the description holds them.
 */
#include "session/LoadTexts.h"

#include "analysis/PlainNumber.h"
#include "look/LanguageTable.h"

#include <cmath>

namespace
{
// A change in megabytes with its sign and one decimal: "+1.2", "−0.4" (a minus sign, never "+-"), and
// "+0.0" for a change that rounds to nothing.
juce::String signedMegabytes(double megabytes)
{
    // The magnitude is formatted first, so the digits carry no sign and rounding to one decimal
    // decides the text: -0.04 becomes "0.0" and -0.45 becomes "0.5".
    const auto size = juce::String(std::abs(megabytes), 1);
    // A negative change whose text rounds to "0.0" counts as no change, so -0.04 gives "+0.0"
    // rather than a signed zero; -0.45 gives the minus sign followed by "0.5".
    const auto decrease = megabytes < 0.0 && size != "0.0";
    return (decrease ? juce::String(juce::CharPointer_UTF8("\xe2\x88\x92")) : juce::String("+")) + size;
}
} // namespace

juce::String loadStartLogText(const juce::PluginDescription& description)
{
    return "creating the instance ... " + description.descriptiveName + " | " + description.manufacturerName +
           " | " + description.version + " | " + description.fileOrIdentifier;
}

juce::String loadCreatedLogText(double elapsedMs, double privateIncreaseMb, double workingSetIncreaseMb)
{
    return "created in " + plainNumber(elapsedMs) + " ms | memory private " +
           signedMegabytes(privateIncreaseMb) + " MB, working set " + signedMegabytes(workingSetIncreaseMb) +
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
