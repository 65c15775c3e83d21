#pragma once
#include "audiotest/FormatChoosers.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The controls the Audio Test tab places in the three panels and on the plug-in node of the node canvas: the
    test source's play button, kind toggles, signal, frequency and level; the plug-in's IN / OUT format
    choosers, bypass, editor button and patch buttons; the output gain and the offline output count. Creates
   and styles them (every text through `tr`) and places them; the tab gives them their behaviour. Message
   thread. */
class CanvasControls
{
public:
    static constexpr int sourceToggleGroup = 7001;
    static constexpr int sourcePanelHeight = 194;
    static constexpr int vstPanelHeight = 222;
    static constexpr int outputPanelHeightOffline = 126;
    static constexpr int outputPanelHeightDevice = 99;

    CanvasControls();

    /** Adds every control to the canvas; `offlineChannelsChooser` belongs to the device choosers. */
    void addTo(juce::Component& canvas, juce::ComboBox& offlineChannelsChooser);

    /** Shows the controls of the source kind (0 generator, 1 file, 2 device input) and the offline output
        count only while offline. */
    void showFor(int sourceKind, bool offline, juce::ComboBox& offlineChannelsChooser);

    /** Places everything for the canvas's node gap and the plug-in node's port rows. */
    void layout(int gap, int vstRows, int sourceKind, bool offline, juce::ComboBox& offlineChannelsChooser);

    /** The play button's text and colours for the play state. */
    void showPlaying(bool playing);

    /** A caption: the text through `tr`, font 12, dim, centred-left, squeezed to 70 % at most. */
    static void styleCaption(juce::Label& label, const juce::String& english);

    /** A small dim note (font 11.5), top-left, squeezed to 70 % at most. */
    static void styleNote(juce::Label& label);

    juce::TextButton playButton;
    juce::TextButton deviceInButton, generatorButton, fileButton;
    juce::Label signalCaption, frequencyCaption, levelCaption;
    juce::ComboBox signalChooser;
    juce::Slider frequencySlider, levelSlider;
    juce::TextButton openFileButton;
    juce::Label fileStatus, deviceInputNote, formatStatus, deviceOutputNote;

    juce::Label inHeading, outHeading;
    juce::Label inChannelsCaption, inFormatCaption, outChannelsCaption, outFormatCaption;
    FormatChoosers inFormats, outFormats;

    juce::Label offlineChannelsCaption;
    juce::TextButton openVstButton;
    juce::TextButton bypassButton;
    juce::Label outputGainCaption;
    juce::Slider outputGainSlider;
    juce::TextButton connectButton, clearButton;

private:
    void layoutSourcePanel(int sourceKind);
    void layoutVstPanel(int gap, int vstRows);
    void layoutOutputPanel(int gap, bool offline, juce::ComboBox& offlineChannelsChooser);
};
