/*
 * Keeps the IN and OUT channel-format choosers in step with the format in force. A change in a
 * count or format chooser goes through formatChosen to applyChannelFormat. That call asks the
 * settings to apply both selected sets, selects the formats that ended up in force and refreshes
 * the nodes. A rejected combination sets formatRejected, so the rejection text stays in the status
 * until a later accepted choice.
 */
#include "audiotest/TestPanel.h"

#include "channels/FormatCatalogue.h"
#include "engine/KorvaneEngine.h"
#include "look/LanguageTable.h"

juce::String TestPanel::nowFormatText() const
{
    // For example "Now: IN 2 ch / OUT 2 ch    prepareToPlay 3.4 ms", using the counts cached by
    // the last refreshNodes.
    return tr("Now: IN") + " " + juce::String(portsCache.numVstIn) + " ch / OUT " +
           juce::String(portsCache.numVstOut) + " ch    prepareToPlay " +
           juce::String(engine.prepareMs(), 1) + " ms";
}

void TestPanel::fillFormatChoosers()
{
    controls.inFormats.fill(setup.formatChoices(true), setup.chosenFormat(true));
    controls.outFormats.fill(setup.formatChoices(false), setup.chosenFormat(false));
}

void TestPanel::selectFormatInChoosers(bool isIn, const juce::AudioChannelSet& set)
{
    (isIn ? controls.inFormats : controls.outFormats).select(set);
}

void TestPanel::formatChosen(bool isIn, bool countChanged)
{
    // A new channel count changes which formats are listed, so that side's format list is
    // refilled, with the engine's current set of that side, before applying.
    if (countChanged)
        (isIn ? controls.inFormats : controls.outFormats)
            .refillFormats(isIn ? engine.currentIn() : engine.currentOut());

    applyChannelFormat(isIn ? 1 : 2);
}

void TestPanel::applyChannelFormat(int changedSide)
{
    // Both selections are taken back from the settings afterwards, so after a rejection the
    // choosers return to the formats still in force.
    formatRejected =
        !setup.applyFormats(controls.inFormats.selectedSet(), controls.outFormats.selectedSet(), changedSide);
    selectFormatInChoosers(true, setup.chosenFormat(true));
    selectFormatInChoosers(false, setup.chosenFormat(false));

    if (formatRejected)
        controls.formatStatus.setText(tr("The plug-in did not accept this combination of IN and OUT formats. "
                                         "It keeps its current format."),
                                      juce::dontSendNotification);

    refreshNodes();
}

// Count choosers pass countChanged true and format choosers false; any other chooser is ignored.
void TestPanel::comboBoxChanged(juce::ComboBox* chooser)
{
    if (chooser == &controls.signalChooser)
        onSourceChanged();
    else if (chooser == &controls.inFormats.countChooser || chooser == &controls.outFormats.countChooser)
        formatChosen(chooser == &controls.inFormats.countChooser, true);
    else if (chooser == &controls.inFormats.formatChooser || chooser == &controls.outFormats.formatChooser)
        formatChosen(chooser == &controls.inFormats.formatChooser, false);
}
