/*
 * Keeps the driver, output, input, rate, buffer and offline-output choosers in step with the
 * shared device manager and the engine, and turns a user's choice into a call on the Audio Test
 * setup. fillDriverChooser lists the offered types with ids 1..n plus offlineId,
 * selectCurrentDriver picks the one in use, and refreshDeviceChoosers clears the dependent
 * choosers and refills them from the open device or from fixed offline lists. A chooser change
 * ends in applyDeviceSelection or goOffline, each of which refreshes again and calls onApplied.
 * Refills and selections pass dontSendNotification, so they do not re-enter comboBoxChanged.
 */
#include "audiotest/DeviceChoosers.h"

#include "audiotest/AudioTestSetup.h"
#include "engine/KorvaneEngine.h"
#include "look/LanguageTable.h"

#include <juce_audio_utils/juce_audio_utils.h>

namespace
{
// Upper end of the offline output count list 1..32; fillOfflineMode clamps a stored count into
// this range.
constexpr int maxOfflineOutputs = 32;
constexpr int defaultRate = AudioTestSetup::defaultRate;
constexpr int defaultBlock = AudioTestSetup::defaultBlock;

bool hasItem(const juce::ComboBox& chooser, int id)
{
    return chooser.indexOfItemId(id) >= 0;
}

/** Selects the last item whose text is `text` (JUCE's own lists may repeat a name). */
void selectLastWithText(juce::ComboBox& chooser, const juce::String& text)
{
    // The pre-decrement starts at index getNumItems() - 1, so when several items share a name the
    // one nearest the end wins; with no match the chooser keeps its cleared, unselected state.
    for (int i = chooser.getNumItems(); --i >= 0;)
    {
        if (chooser.getItemText(i) == text)
        {
            chooser.setSelectedItemIndex(i, juce::dontSendNotification);
            return;
        }
    }
}
} // namespace

DeviceChoosers::DeviceChoosers(AudioTestSetup& setupToUse)
    : audioTest(setupToUse), deviceManager(setupToUse.getDeviceManager()), engine(setupToUse.getEngine())
{
    // Listening to all six choosers routes every user change through comboBoxChanged.
    for (auto* chooser : {&driverChooser, &outputChooser, &inputChooser, &rateChooser, &bufferChooser,
                          &offlineChannelsChooser})
        chooser->addListener(this);
}

DeviceChoosers::~DeviceChoosers()
{
    // Removes the listener that showAdvancedAudioSettings may have added before settingsListener
    // is destroyed.
    deviceManager.removeChangeListener(&settingsListener);
}

juce::String DeviceChoosers::currentTypeName() const
{
    const auto id = driverChooser.getSelectedId();
    // Driver ids are positions in deviceTypeNames plus one, so id 1 is the first offered type; no
    // selection (id 0) and ids past the list give an empty name.
    return id >= 1 && id <= deviceTypeNames.size() ? deviceTypeNames[id - 1] : juce::String();
}

void DeviceChoosers::fillDriverChooser()
{
    driverChooser.clear(juce::dontSendNotification);
    deviceTypeNames.clear();

    for (const auto& name : audioTest.offeredTypes())
    {
        deviceTypeNames.add(name);
        // The id is the new size, i.e. index + 1, which currentTypeName and comboBoxChanged undo
        // with id - 1.
        driverChooser.addItem(name, deviceTypeNames.size());
    }

    driverChooser.addItem(tr("Offline (no sound device)"), offlineId);
    // Selection must come first: refreshDeviceChoosers reads the driver id to choose between the
    // device and the offline lists.
    selectCurrentDriver();
    refreshDeviceChoosers();
}

void DeviceChoosers::selectCurrentDriver()
{
    auto id = offlineId;

    if (!engine.isOffline() && deviceManager.getCurrentAudioDevice() != nullptr)
    {
        const auto position = deviceTypeNames.indexOf(deviceManager.getCurrentAudioDeviceType());
        // A current type that is not among the offered names also shows as Offline.
        id = position >= 0 ? position + 1 : offlineId;
    }

    driverChooser.setSelectedId(id, juce::dontSendNotification);
}

void DeviceChoosers::refreshDeviceChoosers()
{
    const auto driverId = driverChooser.getSelectedId();

    for (auto* chooser :
         {&outputChooser, &inputChooser, &rateChooser, &bufferChooser, &offlineChannelsChooser})
        chooser->clear(juce::dontSendNotification);

    outputChooser.setEnabled(driverId != offlineId);
    inputChooser.setEnabled(driverId != offlineId);

    if (driverId == offlineId)
        fillOfflineMode();
    else
        fillDeviceMode(driverId);

    if (onRefreshed)
        onRefreshed();
}

void DeviceChoosers::fillDeviceMode(int driverId)
{
    auto* type = deviceManager.getCurrentDeviceTypeObject();

    // Device names are listed only when the manager's current type is the chosen driver; otherwise
    // both choosers stay empty and the saved names below find nothing to select.
    if (type != nullptr && driverId >= 1 && driverId <= deviceTypeNames.size() &&
        type->getTypeName() == deviceTypeNames[driverId - 1])
    {
        const auto outputs = type->getDeviceNames(false);
        for (int i = 0; i < outputs.size(); ++i)
            outputChooser.addItem(outputs[i], i + 1);

        // applyDeviceSelection turns this id into an empty input name.
        inputChooser.addItem(tr("(none)"), offlineId);
        const auto inputs = type->getDeviceNames(true);
        for (int i = 0; i < inputs.size(); ++i)
            inputChooser.addItem(inputs[i], i + 1);
    }

    const auto setup = deviceManager.getAudioDeviceSetup();
    selectLastWithText(outputChooser, setup.outputDeviceName);

    if (setup.inputDeviceName.isEmpty())
        inputChooser.setSelectedId(offlineId, juce::dontSendNotification);
    else
        selectLastWithText(inputChooser, setup.inputDeviceName);

    auto* device = deviceManager.getCurrentAudioDevice();

    if (device == nullptr)
    {
        deviceInfoLabel.setText(tr("No device is open. Choose an output device."),
                                juce::dontSendNotification);
        return;
    }

    const auto rate = device->getCurrentSampleRate();

    // Rate ids are the rates rounded to whole hertz, e.g. 44100.0 becomes id 44100; a rate
    // rounding to 0 or below is skipped because it cannot serve as an item id.
    for (const auto available : device->getAvailableSampleRates())
        if (const auto id = juce::roundToInt(available); id > 0)
            rateChooser.addItem(juce::String(id) + " Hz", id);

    rateChooser.setSelectedId(juce::roundToInt(rate), juce::dontSendNotification);

    for (const auto size : device->getAvailableBufferSizes())
        if (size > 0)
            bufferChooser.addItem(AudioTestSetup::bufferItemText(size, rate), size);

    bufferChooser.setSelectedId(device->getCurrentBufferSizeSamples(), juce::dontSendNotification);

    // Reads e.g. name | 48000 Hz | 256 smp | latency in/out 32/64 smp | channels in/out 2/2, the
    // channel counts being the set bits of the active channel masks.
    deviceInfoLabel.setText(
        device->getName() + " | " + juce::String(juce::roundToInt(rate)) + " Hz | " +
            juce::String(device->getCurrentBufferSizeSamples()) + " smp | " + tr("latency in/out") + " " +
            juce::String(device->getInputLatencyInSamples()) + "/" +
            juce::String(device->getOutputLatencyInSamples()) + " smp | " + tr("channels in/out") + " " +
            juce::String(device->getActiveInputChannels().countNumberOfSetBits()) + "/" +
            juce::String(device->getActiveOutputChannels().countNumberOfSetBits()),
        juce::dontSendNotification);
}

void DeviceChoosers::fillOfflineMode()
{
    for (const auto rate : offlineRates())
        rateChooser.addItem(juce::String(rate) + " Hz", rate);

    for (const auto size : offlineBlockSizes())
        bufferChooser.addItem(AudioTestSetup::samplesText(size), size);

    for (int n = 1; n <= maxOfflineOutputs; ++n)
        offlineChannelsChooser.addItem(juce::String(n), n);

    // The engine's rate when it has one, else the default; a rate missing from the offline list
    // also falls back to defaultRate.
    const auto rate = engine.sampleRate() > 0.0 ? juce::roundToInt(engine.sampleRate()) : defaultRate;
    rateChooser.setSelectedId(hasItem(rateChooser, rate) ? rate : defaultRate, juce::dontSendNotification);
    const auto block = engine.blockSize();
    bufferChooser.setSelectedId(hasItem(bufferChooser, block) ? block : defaultBlock,
                                juce::dontSendNotification);
    // A stored count of 0 shows as 1 and one of 40 as 32.
    offlineChannelsChooser.setSelectedId(juce::jlimit(1, maxOfflineOutputs, audioTest.getOfflineOutputs()),
                                         juce::dontSendNotification);

    deviceInfoLabel.setText(
        tr("Offline: no sound device. The plug-in runs in real time and only the meters / graphs are shown."),
        juce::dontSendNotification);
}

void DeviceChoosers::comboBoxChanged(juce::ComboBox* chooser)
{
    if (chooser == &driverChooser)
    {
        const auto id = driverChooser.getSelectedId();

        // Offline, or an id outside the offered types, needs no refresh here because goOffline
        // refreshes itself.
        if (id == offlineId || id < 1 || id > deviceTypeNames.size())
        {
            goOffline();
            return;
        }

        // The type change must reach the device manager before the refresh, so fillDeviceMode sees
        // the new type and lists its devices.
        audioTest.chooseDeviceType(deviceTypeNames[id - 1]);
        refreshDeviceChoosers();

        // When the saved output name does not exist under the new driver nothing is selected; the
        // first device is taken so the request names an output.
        if (outputChooser.getNumItems() > 0 && outputChooser.getSelectedItemIndex() < 0)
            outputChooser.setSelectedItemIndex(0, juce::dontSendNotification);

        applyDeviceSelection();
        return;
    }

    // Any other chooser re-applies the whole set-up; with the driver on Offline, a change of rate,
    // block or output count restarts offline mode with the new values.
    if (isOfflineSelected())
        goOffline();
    else
        applyDeviceSelection();
}

void DeviceChoosers::applyDeviceSelection()
{
    if (isOfflineSelected())
    {
        goOffline();
        return;
    }

    DeviceRequest request;
    request.typeName = currentTypeName();

    // With no output items the request keeps its default output name; with items but none selected
    // the first device is used.
    if (outputChooser.getNumItems() > 0)
        request.outputName = outputChooser.getSelectedItemIndex() >= 0 ? outputChooser.getText()
                                                                       : outputChooser.getItemText(0);

    request.inputName = inputChooser.getSelectedId() == offlineId ? juce::String() : inputChooser.getText();
    // An unselected rate or buffer chooser reports id 0, so the request carries 0 for it.
    request.sampleRate = juce::jmax(0, rateChooser.getSelectedId());
    request.bufferSize = juce::jmax(0, bufferChooser.getSelectedId());

    const auto error = audioTest.openDevice(request);

    // The refresh rewrites the info label, so the error must be written after it or it would be
    // hidden.
    refreshDeviceChoosers();
    if (onApplied)
        onApplied();

    if (error.isNotEmpty())
        deviceInfoLabel.setText(tr("Error:") + " " + error, juce::dontSendNotification);
}

void DeviceChoosers::goOffline()
{
    // Rate ids are hertz values; no selection (id 0) or any id of 1000 or less falls back, e.g.
    // 48000 stays 48000 and 0 becomes defaultRate.
    const auto rate = rateChooser.getSelectedId() > 1000 ? rateChooser.getSelectedId() : defaultRate;
    // The selected block is kept only while the driver chooser already shows Offline and it
    // exceeds 15 samples; otherwise defaultBlock is used.
    const auto block = bufferChooser.getSelectedId() > 15 && isOfflineSelected()
                           ? bufferChooser.getSelectedId()
                           : defaultBlock;
    // No selected count (id 0) keeps the setup's stored count.
    const auto outputs = offlineChannelsChooser.getSelectedId() > 0 ? offlineChannelsChooser.getSelectedId()
                                                                    : audioTest.getOfflineOutputs();

    audioTest.goOffline(rate, block, outputs);

    // Set without notification so the choice does not come back through comboBoxChanged; the
    // refresh then fills the offline lists.
    driverChooser.setSelectedId(offlineId, juce::dontSendNotification);
    refreshDeviceChoosers();
    if (onApplied)
        onApplied();
}

void DeviceChoosers::showAdvancedAudioSettings(juce::Component& target)
{
    // Input and output channel ranges 0..64; the four false flags turn off MIDI input and output
    // choice, stereo-pair listing and the hide-advanced button.
    auto selector = std::make_unique<juce::AudioDeviceSelectorComponent>(deviceManager, 0, 64, 0, 64, false,
                                                                         false, false, false);
    selector->setSize(520, 420);
    // The call-out box takes ownership of the selector and deletes it when dismissed.
    juce::CallOutBox::launchAsynchronously(std::move(selector), target.getScreenBounds(), nullptr);
    // The choosers follow the manager's changes only from the first opening of these settings on.
    deviceManager.addChangeListener(&settingsListener);
}

void DeviceChoosers::SettingsListener::changeListenerCallback(juce::ChangeBroadcaster*)
{
    // Messages arrive late and for every change, including the closing of the device when Offline was chosen:
    // only a device that is open now was chosen, in the selector or in the choosers, and only then is the
    // device the choice to remember. Without one the choice stays whatever was stored last.
    owner.audioTest.followDeviceManager();
    // Driver first, then the refresh that reads it, then onApplied so the tab takes the engine's
    // new ports.
    owner.selectCurrentDriver();
    owner.refreshDeviceChoosers();
    if (owner.onApplied)
        owner.onApplied();
}
