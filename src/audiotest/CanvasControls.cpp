/*
 * Creates the Audio Test tab's controls as members and hands them to a canvas component: the
 * constructor styles and labels each one with translated text, addTo makes them children of the
 * canvas, and showFor and layout set which are visible and where. The offline output-channel
 * chooser is not owned here; it is passed in to each call and shown and placed with the output
 * panel. Positions are fixed pixel coordinates: the VST and output panels shift right by one and
 * two `gap`s, and the connect buttons move down with the number of VST rows.
 */
#include "audiotest/CanvasControls.h"

#include "audiotest/AudioTestSetup.h"
#include "look/LanguageTable.h"
#include "look/Palette.h"

namespace
{
// Left edge of the source panel's captions; the slider and chooser column sits at x = 110.
constexpr int sourceX = 26;
// Height of each caption and control row in all three panels.
constexpr int controlRowHeight = 24;
constexpr juce::uint32 sourceToggleOn = Palette::blue;
constexpr juce::uint32 bypassOn = Palette::orange;
constexpr juce::uint32 playingColour = 0xffb8332f;
constexpr juce::uint32 stoppedColour = 0xff2f9a57;

// The value is set without notification, so styling never triggers the slider's listeners.
void styleSlider(juce::Slider& slider, double minimum, double maximum, double step, double value,
                 const juce::String& suffix)
{
    slider.setSliderStyle(juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle(juce::Slider::TextBoxRight, false, 70, 20);
    slider.setRange(minimum, maximum, step);
    slider.setValue(value, juce::dontSendNotification);
    slider.setTextValueSuffix(suffix);
}

// A caption made larger and bold, in the text colour instead of the label colour.
void styleHeading(juce::Label& label, const juce::String& english)
{
    CanvasControls::styleCaption(label, english);
    label.setFont(uiFont(12.5f, juce::Font::bold));
    label.setColour(juce::Label::textColourId, juce::Colour(Palette::text));
}

// The three source buttons share one radio group, so pressing one turns the others off;
// click-toggling keeps the pressed one lit in the toggle colour.
void styleSourceToggle(juce::TextButton& button, const juce::String& english)
{
    button.setButtonText(tr(english));
    button.setClickingTogglesState(true);
    button.setRadioGroupId(CanvasControls::sourceToggleGroup, juce::dontSendNotification);
    button.setColour(juce::TextButton::buttonOnColourId, juce::Colour(sourceToggleOn));
}
} // namespace

// The English text goes through tr, and the label may squeeze to 70 % width before it cuts text
// off.
void CanvasControls::styleCaption(juce::Label& label, const juce::String& english)
{
    label.setText(tr(english), juce::dontSendNotification);
    label.setFont(uiFont(12.0f));
    label.setColour(juce::Label::textColourId, juce::Colour(Palette::label));
    label.setJustificationType(juce::Justification::centredLeft);
    label.setMinimumHorizontalScale(0.7f);
}

// Sets only the look; no text is given here.
void CanvasControls::styleNote(juce::Label& label)
{
    label.setFont(uiFont(11.5f));
    label.setColour(juce::Label::textColourId, juce::Colour(Palette::label));
    label.setJustificationType(juce::Justification::topLeft);
    label.setMinimumHorizontalScale(0.7f);
}

CanvasControls::CanvasControls()
{
    styleSourceToggle(deviceInButton, "Device IN");
    styleSourceToggle(generatorButton, "Generator");
    styleSourceToggle(fileButton, "File");
    // Device IN starts on, matching the device-input source an AudioTestSetup starts with.
    deviceInButton.setToggleState(true, juce::dontSendNotification);

    styleCaption(signalCaption, "Signal");
    styleCaption(frequencyCaption, "Frequency");
    styleCaption(levelCaption, "Level");

    // Item ids are signal index + 1 because a ComboBox id must be non-zero; id 1 is the first
    // signal.
    for (int i = 0; i < signalNames().size(); ++i)
        signalChooser.addItem(tr(signalNames()[i]), i + 1);
    signalChooser.setSelectedId(1, juce::dontSendNotification);

    styleSlider(frequencySlider, 20.0, 20000.0, 1.0, 1000.0, " Hz");
    // The skew puts 1000 Hz at the middle of the track, so 20 Hz to 1 kHz takes as much room as 1
    // kHz to 20 kHz.
    frequencySlider.setSkewFactorFromMidPoint(1000.0);
    frequencySlider.setValue(1000.0, juce::dontSendNotification);
    // Level from -80 to 0 dB in 0.5 dB steps, starting at -20 dB.
    styleSlider(levelSlider, -80.0, 0.0, 0.5, -20.0, " dB");

    openFileButton.setButtonText(tr("Open audio file..."));

    for (auto* note : {&fileStatus, &deviceInputNote, &formatStatus, &deviceOutputNote})
        styleNote(*note);

    styleHeading(inHeading, "IN");
    styleHeading(outHeading, "OUT");
    styleCaption(inChannelsCaption, "Channels");
    styleCaption(outChannelsCaption, "Channels");
    styleCaption(inFormatCaption, "Format");
    styleCaption(outFormatCaption, "Format");

    styleCaption(offlineChannelsCaption, "Output channels (offline)");

    openVstButton.setButtonText(tr("Open VST"));
    bypassButton.setButtonText(tr("Bypass"));
    bypassButton.setClickingTogglesState(true);
    bypassButton.setColour(juce::TextButton::buttonOnColourId, juce::Colour(bypassOn));

    styleCaption(outputGainCaption, "Output gain");
    // Output gain from -60 to +12 dB in 0.5 dB steps, starting at 0 dB.
    styleSlider(outputGainSlider, -60.0, 12.0, 0.5, 0.0, " dB");

    connectButton.setButtonText(tr("Connect 1 : 1"));
    clearButton.setButtonText(tr("Clear connections"));

    // Gives the play button its stopped text and colours before it is first shown.
    showPlaying(false);
}

void CanvasControls::addTo(juce::Component& canvas, juce::ComboBox& offlineChannelsChooser)
{
    // Every control, plus the borrowed offline channels chooser, becomes a visible child; showFor
    // then hides what the current source and mode do not use.
    for (auto* control : std::initializer_list<juce::Component*>{&playButton,
                                                                 &deviceInButton,
                                                                 &generatorButton,
                                                                 &fileButton,
                                                                 &signalCaption,
                                                                 &frequencyCaption,
                                                                 &levelCaption,
                                                                 &signalChooser,
                                                                 &frequencySlider,
                                                                 &levelSlider,
                                                                 &openFileButton,
                                                                 &fileStatus,
                                                                 &deviceInputNote,
                                                                 &formatStatus,
                                                                 &deviceOutputNote,
                                                                 &inHeading,
                                                                 &outHeading,
                                                                 &inChannelsCaption,
                                                                 &inFormatCaption,
                                                                 &outChannelsCaption,
                                                                 &outFormatCaption,
                                                                 &inFormats.countChooser,
                                                                 &inFormats.formatChooser,
                                                                 &outFormats.countChooser,
                                                                 &outFormats.formatChooser,
                                                                 &offlineChannelsCaption,
                                                                 &offlineChannelsChooser,
                                                                 &openVstButton,
                                                                 &bypassButton,
                                                                 &outputGainCaption,
                                                                 &outputGainSlider,
                                                                 &connectButton,
                                                                 &clearButton})
        canvas.addAndMakeVisible(control);
}

void CanvasControls::showPlaying(bool playing)
{
    // The text is a UTF-8 symbol followed by the translated word; the text colour is white in both
    // toggle states so it reads on either fill colour.
    playButton.setButtonText(playing ? juce::String::fromUTF8("\xe2\x96\xa0 ") + tr("Stop")
                                     : juce::String::fromUTF8("\xe2\x96\xb6 ") + tr("Start"));
    const auto colour = juce::Colour(playing ? playingColour : stoppedColour);
    playButton.setColour(juce::TextButton::buttonColourId, colour);
    playButton.setColour(juce::TextButton::textColourOffId, juce::Colours::white);
    playButton.setColour(juce::TextButton::textColourOnId, juce::Colours::white);
}

void CanvasControls::showFor(int sourceKind, bool offline, juce::ComboBox& offlineChannelsChooser)
{
    // Source kinds as in AudioTestSetup: 0 generator, 1 file, 2 device input; any other value
    // hides the generator, file and device-input controls alike.
    const auto generator = sourceKind == 0;
    const auto file = sourceKind == 1;

    for (auto* control : std::initializer_list<juce::Component*>{&signalCaption, &signalChooser,
                                                                 &frequencyCaption, &frequencySlider})
        control->setVisible(generator);

    deviceInputNote.setVisible(sourceKind == 2);
    openFileButton.setVisible(file);
    fileStatus.setVisible(file);
    // Level shows for every kind, since each kind keeps its own level.
    levelCaption.setVisible(true);
    levelSlider.setVisible(true);
    offlineChannelsCaption.setVisible(offline);
    offlineChannelsChooser.setVisible(offline);
}

void CanvasControls::layout(int gap, int vstRows, int sourceKind, bool offline,
                            juce::ComboBox& offlineChannelsChooser)
{
    // Only the source panel depends on the source kind and only the output panel on offline mode.
    layoutSourcePanel(sourceKind);
    layoutVstPanel(gap, vstRows);
    layoutOutputPanel(gap, offline, offlineChannelsChooser);
}

void CanvasControls::layoutSourcePanel(int sourceKind)
{
    // Generator, file and device-input controls share the rows from y = 114, which works because
    // showFor shows only one kind's set.
    playButton.setBounds(sourceX, 42, 240, 28);
    deviceInButton.setBounds(sourceX, 76, 80, 26);
    generatorButton.setBounds(sourceX + 80, 76, 80, 26);
    fileButton.setBounds(sourceX + 160, 76, 80, 26);

    const auto captionAndControl = [](juce::Label& caption, juce::Component& control, int y)
    {
        caption.setBounds(sourceX, y, 84, controlRowHeight);
        control.setBounds(110, y, 156, controlRowHeight);
    };

    captionAndControl(signalCaption, signalChooser, 114);
    captionAndControl(frequencyCaption, frequencySlider, 141);
    openFileButton.setBounds(sourceX, 114, 240, controlRowHeight);
    fileStatus.setBounds(sourceX, 141, 240, 36);
    deviceInputNote.setBounds(sourceX, 114, 240, 44);

    // The level row sits under what the kind shows: 168 after the generator's two rows, 177 after
    // the file status (141 + 36), 158 after the device note (114 + 44).
    const auto levelY = sourceKind == 0 ? 168 : sourceKind == 1 ? 177 : 158;
    captionAndControl(levelCaption, levelSlider, levelY);
}

void CanvasControls::layoutVstPanel(int gap, int vstRows)
{
    // The VST panel starts 286 px plus one gap in; its headings and status span 340 px.
    const auto x = gap + 286;
    const auto captionAndChooser = [x](juce::Label& caption, juce::ComboBox& chooser, int y)
    {
        caption.setBounds(x, y, 84, controlRowHeight);
        chooser.setBounds(x + 84, y, 256, controlRowHeight);
    };

    inHeading.setBounds(x, 40, 340, 20);
    captionAndChooser(inChannelsCaption, inFormats.countChooser, 60);
    captionAndChooser(inFormatCaption, inFormats.formatChooser, 87);
    outHeading.setBounds(x, 114, 340, 20);
    captionAndChooser(outChannelsCaption, outFormats.countChooser, 134);
    captionAndChooser(outFormatCaption, outFormats.formatChooser, 161);
    formatStatus.setBounds(x, 188, 340, 44);

    bypassButton.setBounds(gap + 480, 265, 62, controlRowHeight);
    openVstButton.setBounds(gap + 546, 265, 84, controlRowHeight);

    // Example: with 3 VST rows the connect and clear buttons sit at y = 362 + 24 * 3 = 434.
    const auto belowNode = 362 + controlRowHeight * vstRows;
    connectButton.setBounds(gap + 276, belowNode, 130, 30);
    clearButton.setBounds(gap + 412, belowNode, 150, 30);
}

void CanvasControls::layoutOutputPanel(int gap, bool offline, juce::ComboBox& offlineChannelsChooser)
{
    // The output panel starts two gaps plus 646 px in; with gap 10 its captions start at x = 666.
    const auto x = 2 * gap + 646;
    outputGainCaption.setBounds(x, 44, 84, controlRowHeight);
    outputGainSlider.setBounds(2 * gap + 730, 44, 146, controlRowHeight);

    offlineChannelsCaption.setBounds(x, 71, 160, controlRowHeight);
    offlineChannelsChooser.setBounds(2 * gap + 806, 71, 70, controlRowHeight);

    // Offline, the note moves down one row plus 4 px to leave room for the channels chooser.
    const auto noteY = offline ? 71 + controlRowHeight + 4 : 71;
    // The panel's bottom is 16 plus the mode's panel height; the note takes what is left above it
    // less 2 px, clamped to 0..40.
    const auto panelBottom = 16 + (offline ? outputPanelHeightOffline : outputPanelHeightDevice);
    deviceOutputNote.setBounds(x, noteY, 230, juce::jlimit(0, 40, panelBottom - noteY - 2));
}
