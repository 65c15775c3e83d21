#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The texts of a chooser's items, in their order. */
inline juce::StringArray itemTexts(const juce::ComboBox& chooser)
{
    juce::StringArray texts;
    for (int i = 0; i < chooser.getNumItems(); ++i)
        texts.add(chooser.getItemText(i));
    return texts;
}
