/*
 * Builds the column texts of one plug-in list row from a description, appending " (instrument)" to
 * instruments' category.
 */
#include "selection/PluginListRow.h"

PluginListRow PluginListRow::of(const juce::PluginDescription& description)
{
    return {description.name, description.manufacturerName,
            description.category + (description.isInstrument ? " (instrument)" : ""), description.version,
            description.fileOrIdentifier};
}
