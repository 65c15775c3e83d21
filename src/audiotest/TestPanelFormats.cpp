#include "audiotest/TestPanel.h"

#include "analysis/PluginProbe.h"
#include "channels/FormatCatalogue.h"
#include "engine/KorvaneEngine.h"
#include "log/SessionLog.h"
#include "look/LanguageTable.h"

juce::String TestPanel::nowFormatText() const
{
    return tr("Now: IN") + " " + juce::String(portsCache.numVstIn) + " ch / OUT " +
           juce::String(portsCache.numVstOut) + " ch    prepareToPlay " +
           juce::String(engine.prepareMs(), 1) + " ms";
}

void TestPanel::fillFormatChoosers()
{
    const auto defaultIn =
        probe != nullptr ? probe->defaultLayout.getMainInputChannelSet() : juce::AudioChannelSet();
    const auto defaultOut =
        probe != nullptr ? probe->defaultLayout.getMainOutputChannelSet() : juce::AudioChannelSet();
    const auto noResults = std::vector<LayoutResult>();
    const auto& results = probe != nullptr ? probe->layoutResults : noResults;

    controls.inFormats.fill(buildFormatChoices(results, true, defaultIn), defaultIn);
    controls.outFormats.fill(buildFormatChoices(results, false, defaultOut), defaultOut);
}

void TestPanel::selectFormatInChoosers(bool isIn, const juce::AudioChannelSet& set)
{
    (isIn ? controls.inFormats : controls.outFormats).select(set);
}

void TestPanel::formatChosen(bool isIn, bool countChanged)
{
    if (countChanged)
        (isIn ? controls.inFormats : controls.outFormats)
            .refillFormats(isIn ? engine.currentIn() : engine.currentOut());

    applyChannelFormat(isIn ? 1 : 2);
}

void TestPanel::applyChannelFormat(int changedSide)
{
    auto rate = engine.sampleRate();
    if (devices.isOfflineSelected() && devices.rateChooser.getSelectedId() > 0)
        rate = devices.rateChooser.getSelectedId();
    const auto block = engine.blockSize();

    auto inSet = controls.inFormats.selectedSet();
    auto outSet = controls.outFormats.selectedSet();
    auto result = engine.preparePlugin(rate, block, inSet, outSet);

    if (result.isNotEmpty())
    {
        const auto changed = changedSide == 1 ? inSet : outSet;
        auto& other = changedSide == 1 ? controls.outFormats : controls.inFormats;

        if (other.contains(changed))
        {
            selectFormatInChoosers(changedSide != 1, changed);
            inSet = controls.inFormats.selectedSet();
            outSet = controls.outFormats.selectedSet();
            result = engine.preparePlugin(rate, block, inSet, outSet);
            SessionLog::get().log("FORMAT",
                                  "IN and OUT must be the same format for this plug-in: set both to " +
                                      formatNameOf(changed));
        }
    }

    if (result.isNotEmpty())
    {
        selectFormatInChoosers(true, engine.currentIn());
        selectFormatInChoosers(false, engine.currentOut());
    }

    formatRejected = result.isNotEmpty();

    if (formatRejected)
        controls.formatStatus.setText(tr("The plug-in did not accept this combination of IN and OUT formats. "
                                         "It keeps its current format."),
                                      juce::dontSendNotification);

    refreshNodes();

    SessionLog::get().log("FORMAT", "IN " + formatNameOf(controls.inFormats.selectedSet()) + " / OUT " +
                                        formatNameOf(controls.outFormats.selectedSet()) +
                                        (result.isEmpty() ? juce::String(" | accepted") : " | " + result) +
                                        " | prepare " + juce::String(engine.prepareMs(), 1) + " ms");
}

void TestPanel::comboBoxChanged(juce::ComboBox* chooser)
{
    if (chooser == &controls.signalChooser)
        onSourceChanged();
    else if (chooser == &controls.inFormats.countChooser || chooser == &controls.outFormats.countChooser)
        formatChosen(chooser == &controls.inFormats.countChooser, true);
    else if (chooser == &controls.inFormats.formatChooser || chooser == &controls.outFormats.formatChooser)
        formatChosen(chooser == &controls.inFormats.formatChooser, false);
}
