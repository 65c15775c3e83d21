/*
 * Hosts the Channels tab, where two radio-grouped buttons switch between the input and output
 * speaker tables and the IN x OUT grid, with a legend filling the rest of the button row. setProbe
 * hands the same finished findings to all three child views. The tables take a reference and the
 * grid keeps a pointer, so the findings must stay alive. resized gives the grid and the tables the
 * same area, and only their visibility decides which of them is seen.
 */
#include "channels/ChannelsPanel.h"

#include "look/LanguageTable.h"
#include "look/Palette.h"

namespace
{
// Both view buttons carry this radio group id, so lighting one turns the other off.
constexpr int viewSwitchGroup = 7101;

// Translates the text, joins the shared radio group, makes a click toggle the button and shows the
// blue palette colour while it is on.
void makeViewButton(juce::TextButton& button, const juce::String& text)
{
    button.setButtonText(tr(text));
    button.setRadioGroupId(viewSwitchGroup);
    button.setClickingTogglesState(true);
    button.setColour(juce::TextButton::buttonOnColourId, juce::Colour(Palette::blue));
}
} // namespace

ChannelsPanel::ChannelsPanel()
{
    makeViewButton(speakersButton, "Speakers per format");
    makeViewButton(combinationsButton, "IN x OUT combinations");
    // A radio button that goes off reports a click too; only the one that came on decides the view.
    speakersButton.onClick = [this]
    {
        if (speakersButton.getToggleState())
            showSpeakerTables(true);
    };
    combinationsButton.onClick = [this]
    {
        if (combinationsButton.getToggleState())
            showSpeakerTables(false);
    };

    legend.setText(
        tr("Rows: formats the plug-in answered OK (every candidate is asked). Columns: VST3 speakers "
           "in the standard bit order. Cells: the VST3 channel number. Orange names are our estimate "
           "from the speaker combination."),
        juce::dontSendNotification);
    legend.setColour(juce::Label::textColourId, juce::Colour(Palette::label));
    legend.setFont(uiFont(11.5f));
    legend.setMinimumHorizontalScale(0.6f);

    for (auto* child : std::initializer_list<juce::Component*>{&inputTable, &outputTable, &matrixView,
                                                               &speakersButton, &combinationsButton, &legend})
        addAndMakeVisible(child);

    // Starts on the tables and lights the speakers button without sending a click.
    showSpeakerTables(true);
}

void ChannelsPanel::setProbe(const ChannelFindings& finishedProbe)
{
    inputTable.setProbe(finishedProbe);
    outputTable.setProbe(finishedProbe);
    matrixView.setProbe(&finishedProbe);
    repaint();
}

void ChannelsPanel::showSpeakerTables(bool tables)
{
    (tables ? speakersButton : combinationsButton).setToggleState(true, juce::dontSendNotification);
    inputTable.setVisible(tables);
    outputTable.setVisible(tables);
    matrixView.setVisible(!tables);
}

void ChannelsPanel::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(Palette::background));
}

void ChannelsPanel::resized()
{
    // Leaves an 8 px margin left and right and 6 px top and bottom, clamped at zero so a tiny
    // panel gets empty bounds rather than negative ones.
    const auto innerWidth = std::max(getWidth() - 16, 0);
    const auto innerHeight = std::max(getHeight() - 12, 0);
    juce::Rectangle<int> area(8, 6, innerWidth, innerHeight);

    // The button row is 28 px high, or less on a shorter panel: a 190 px button, a 6 px gap, a 190
    // px button, a 12 px gap, then the legend takes the rest.
    auto buttonRow = area.removeFromTop(std::min(innerHeight, 28));
    speakersButton.setBounds(buttonRow.removeFromLeft(190));
    buttonRow.removeFromLeft(6);
    combinationsButton.setBounds(buttonRow.removeFromLeft(190));
    buttonRow.removeFromLeft(12);
    legend.setBounds(buttonRow);

    area.removeFromTop(4);
    // The grid and the table pair share this area; showSpeakerTables keeps only one of them
    // visible.
    matrixView.setBounds(area);

    // Example: an area 400 high gives half = 200, so the input table is 196 high at the top and
    // the output table starts 200 down, leaving a 4 px gap.
    const auto half = area.getHeight() / 2;
    inputTable.setBounds(area.withHeight(std::max(half - 4, 0)));
    outputTable.setBounds(area.withTrimmedTop(half));
}
