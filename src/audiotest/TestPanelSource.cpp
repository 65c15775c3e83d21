/*
 * Moves the test source between the controls and the settings. pushSourceParams reads the kind
 * buttons, signal, frequency and level into the settings, showSourceKind writes the settings back
 * into the controls, and onSourceChanged runs the full update after a change. lastSourceKind
 * records which kind's level the slider shows, so a level is written only to its own kind. Audio
 * files are chosen asynchronously, remembered in the user settings, loaded by the engine and
 * reported in the file status.
 */
#include "audiotest/TestPanel.h"

#include "analysis/PlainNumber.h"
#include "engine/KorvaneEngine.h"
#include "engine/SourceParams.h"
#include "look/AppSettings.h"
#include "look/LanguageTable.h"

void TestPanel::pushSourceParams()
{
    auto params = setup.getSource();
    // If more than one kind button is on, device input wins over file, and file wins over
    // generator.
    if (controls.deviceInButton.getToggleState())
        params.sourceKind = SourceParams::deviceInput;
    else
        params.sourceKind =
            controls.fileButton.getToggleState() ? SourceParams::audioFile : SourceParams::generator;
    // Chooser ids start at 1 and signals at 0; no selection (id 0) gives signal 0.
    params.signal = juce::jmax(0, controls.signalChooser.getSelectedId() - 1);
    params.frequencyHz = controls.frequencySlider.getValue();
    // Right after a change of kind, the slider still shows the old kind's level, so that level is
    // not copied into the new kind.
    if (params.sourceKind == lastSourceKind)
        params.levelDb = static_cast<float>(controls.levelSlider.getValue());
    setup.setSource(params);
}

void TestPanel::showSourceKind()
{
    const auto& source = setup.getSource();
    auto& button = source.sourceKind == SourceParams::deviceInput ? controls.deviceInButton
                   : source.sourceKind == SourceParams::audioFile ? controls.fileButton
                                                                  : controls.generatorButton;
    button.setToggleState(true, juce::dontSendNotification);
    controls.signalChooser.setSelectedId(source.signal + 1, juce::dontSendNotification);
    controls.frequencySlider.setValue(source.frequencyHz, juce::dontSendNotification);
    // Marks the slider as showing this kind's level, so later level changes are stored for it.
    lastSourceKind = source.sourceKind;
    controls.levelSlider.setValue(source.levelDb, juce::dontSendNotification);
}

void TestPanel::updateSourceControls()
{
    controls.showFor(currentSourceKind(), devices.isOfflineSelected(), devices.offlineChannelsChooser);
    layoutCanvasControls();
}

void TestPanel::updatePlayButton()
{
    controls.showPlaying(isPlaying());
}

void TestPanel::setPlaying(bool shouldPlay)
{
    setup.setPlaying(shouldPlay);
    updatePlayButton();
}

void TestPanel::onSourceChanged()
{
    pushSourceParams();

    // A new kind takes its own remembered level.
    if (currentSourceKind() != lastSourceKind)
    {
        lastSourceKind = currentSourceKind();
        controls.levelSlider.setValue(setup.getSource().levelDb, juce::dontSendNotification);
    }

    // Controls, nodes and file status follow, and the SOURCE line is logged last so it names the
    // new state.
    updateSourceControls();
    refreshNodes();
    updateFileStatus();
    setup.logSource();
}

void TestPanel::updateFileStatus()
{
    if (currentSourceKind() != SourceParams::audioFile)
        return;

    const auto name = engine.audioFileName();

    if (name.isEmpty())
    {
        controls.fileStatus.setText(tr("(no file chosen)"), juce::dontSendNotification);
        return;
    }

    // For example "take.wav" then "48000 Hz, 12.5 s, 2 ch, loops"; the channel count comes from
    // portsCache, which onSourceChanged refreshes just before.
    controls.fileStatus.setText(name + "\n" + plainNumber(engine.fileSampleRate()) + " Hz, " +
                                    juce::String(engine.fileLengthSeconds(), 1) + " s, " +
                                    juce::String(portsCache.numSources) + " ch, " + tr("loops"),
                                juce::dontSendNotification);
}

void TestPanel::showLastFile()
{
    const auto path = AppSettings::user().getValue(AppSettings::lastAudioFile);

    // juce::File expects an absolute path, so only an absolute path to an existing file is shown;
    // anything else leaves the status as it is.
    if (path.isEmpty() || !juce::File::isAbsolutePath(path) || !juce::File(path).existsAsFile())
        return;

    controls.fileStatus.setText(juce::File(path).getFileName() + "  (" +
                                    tr("last file; choose Open audio file to use it") + ")",
                                juce::dontSendNotification);
}

void TestPanel::openAudioFileChooser()
{
    const juce::File last(AppSettings::user().getValue(AppSettings::lastAudioFile));
    // Held in a member because launchAsync needs the chooser alive until its callback runs; a new
    // call replaces the previous chooser.
    fileChooser =
        std::make_unique<juce::FileChooser>(tr("Choose an audio file"), last.getParentDirectory(),
                                            "*.wav;*.aif;*.aiff;*.flac;*.mp3;*.ogg;*.m4a;*.wma", true);

    fileChooser->launchAsync(
        juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
        [panel = juce::Component::SafePointer<TestPanel>(this)](const juce::FileChooser& chooser)
        {
            // A cancelled dialog gives a result that is not an existing file, so nothing happens.
            if (auto* tab = panel.getComponent(); tab != nullptr && chooser.getResult().existsAsFile())
                tab->useAudioFile(chooser.getResult());
        });
}

void TestPanel::useAudioFile(const juce::File& file)
{
    // The path is saved before loading, so even an unreadable file becomes the last file.
    AppSettings::user().setValue(AppSettings::lastAudioFile, file.getFullPathName());
    AppSettings::user().saveIfNeeded();
    const auto error = engine.loadAudioFile(file);
    onSourceChanged();

    // The error replaces the text that updateFileStatus wrote during onSourceChanged.
    if (error.isNotEmpty())
        controls.fileStatus.setText(error, juce::dontSendNotification);
}
