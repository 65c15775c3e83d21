/*
 * Builds the session page's two status lines; only their lead texts pass through tr, while the
 * step label and the counts are appended as given.
 */
#include "session/ProbeDrive.h"

#include "look/LanguageTable.h"

juce::String analysingStatusText(const juce::String& stepLabel, int stepsDone, int totalSteps)
{
    return tr("Analysing the plug-in ...") + "  " + stepLabel + "   (" + juce::String(stepsDone) + " / " +
           juce::String(totalSteps) + ")";
}

juce::String readyStatusText()
{
    return tr("Ready.  Open the 'Audio Test' tab to choose a device and play a test signal.");
}
