#include "audiotest/TestPanel.h"

#include "analysis/PlainNumber.h"
#include "engine/KorvaneEngine.h"
#include "engine/SourceParams.h"
#include "log/SessionLog.h"
#include "look/AppSettings.h"
#include "look/LanguageTable.h"

int TestPanel::currentSourceKind() const
{
    if (controls.deviceInButton.getToggleState())
        return SourceParams::deviceInput;
    return controls.fileButton.getToggleState() ? SourceParams::audioFile : SourceParams::generator;
}

void TestPanel::pushSourceParams()
{
    SourceParams params;
    params.sourceKind = currentSourceKind();
    params.signal = juce::jmax(0, controls.signalChooser.getSelectedId() - 1);
    params.frequencyHz = controls.frequencySlider.getValue();
    params.levelDb = static_cast<float>(controls.levelSlider.getValue());
    params.playing = playing;
    engine.setSourceParams(params);
}

void TestPanel::updateSourceControls()
{
    controls.showFor(currentSourceKind(), devices.isOfflineSelected(), devices.offlineChannelsChooser);
    layoutCanvasControls();
}

void TestPanel::updatePlayButton()
{
    controls.showPlaying(playing);
}

void TestPanel::setPlaying(bool shouldPlay)
{
    playing = shouldPlay;
    updatePlayButton();
    pushSourceParams();
}

void TestPanel::onSourceChanged()
{
    const auto kind = currentSourceKind();

    if (kind != lastSourceKind)
    {
        lastSourceKind = kind;
        controls.levelSlider.setValue(levels[static_cast<size_t>(kind)], juce::dontSendNotification);
    }

    pushSourceParams();
    updateSourceControls();
    refreshNodes();
    updateFileStatus();

    SessionLog::get().log("SOURCE", statusSummary() + (playing ? " | playing" : " | stopped"));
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

    controls.fileStatus.setText(name + "\n" + plainNumber(engine.fileSampleRate()) + " Hz, " +
                                    juce::String(engine.fileLengthSeconds(), 1) + " s, " +
                                    juce::String(portsCache.numSources) + " ch, " + tr("loops"),
                                juce::dontSendNotification);
}

void TestPanel::showLastFile()
{
    const auto path = AppSettings::user().getValue(AppSettings::lastAudioFile);

    if (path.isEmpty() || !juce::File::isAbsolutePath(path) || !juce::File(path).existsAsFile())
        return;

    controls.fileStatus.setText(juce::File(path).getFileName() + "  (" +
                                    tr("last file; choose Open audio file to use it") + ")",
                                juce::dontSendNotification);
}

void TestPanel::openAudioFileChooser()
{
    const juce::File last(AppSettings::user().getValue(AppSettings::lastAudioFile));
    fileChooser =
        std::make_unique<juce::FileChooser>(tr("Choose an audio file"), last.getParentDirectory(),
                                            "*.wav;*.aif;*.aiff;*.flac;*.mp3;*.ogg;*.m4a;*.wma", true);

    fileChooser->launchAsync(
        juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
        [panel = juce::Component::SafePointer<TestPanel>(this)](const juce::FileChooser& chooser)
        {
            if (auto* tab = panel.getComponent(); tab != nullptr && chooser.getResult().existsAsFile())
                tab->useAudioFile(chooser.getResult());
        });
}

void TestPanel::useAudioFile(const juce::File& file)
{
    AppSettings::user().setValue(AppSettings::lastAudioFile, file.getFullPathName());
    AppSettings::user().saveIfNeeded();
    const auto error = engine.loadAudioFile(file);
    onSourceChanged();

    if (error.isNotEmpty())
        controls.fileStatus.setText(error, juce::dontSendNotification);
}
