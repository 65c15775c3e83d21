/*
 * Hides tooltip windows among the content's children, then snapshots its whole bounds at scale
 * one.
 */
#include "automation/WindowPicture.h"

juce::Image windowPicture(juce::Component& content)
{
    for (auto* child : content.getChildren())
        if (auto* tooltips = dynamic_cast<juce::TooltipWindow*>(child))
            tooltips->hideTip();

    return content.createComponentSnapshot(content.getLocalBounds(), true, 1.0f);
}
