/*
 * Ids start at 1 because a PopupMenu returns 0 when dismissed, so item i of `choices` comes back
 * as i + 1.
 */
#include "selection/PluginChoiceMenu.h"

#include "look/LanguageTable.h"

juce::PopupMenu makePluginChoiceMenu(const std::vector<juce::PluginDescription>& choices)
{
    juce::PopupMenu menu;
    menu.addSectionHeader(
        tr("This file contains {n} plug-ins. Choose one:").replace("{n}", juce::String((int)choices.size())));
    int id = 1;
    for (const auto& description : choices)
        menu.addItem(id++, description.name + "   (" + description.manufacturerName + ")");
    return menu;
}
