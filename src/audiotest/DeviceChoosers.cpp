#include "audiotest/DeviceChoosers.h"

#include "engine/KorvaneEngine.h"
#include "log/SessionLog.h"
#include "look/AppSettings.h"
#include "look/LanguageTable.h"
#include "platform/SoundDeviceTypes.h"

#include <juce_audio_utils/juce_audio_utils.h>

namespace
{
constexpr int offlineRates[] = {44100, 48000, 88200, 96000, 176400, 192000};
constexpr int offlineBufferSizes[] = {32, 64, 128, 256, 512, 1024, 2048};
constexpr int maxOfflineOutputs = 32;
constexpr int defaultRate = 48000;
constexpr int defaultBlock = 256;

juce::String samplesText(int samples)
{
    return juce::String(samples) + " " + tr("samples");
}

bool hasItem(const juce::ComboBox& chooser, int id)
{
    return chooser.indexOfItemId(id) >= 0;
}

/** Selects the last item whose text is `text` (JUCE's own lists may repeat a name). */
void selectLastWithText(juce::ComboBox& chooser, const juce::String& text)
{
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

DeviceChoosers::DeviceChoosers(juce::AudioDeviceManager& deviceManagerToUse, KorvaneEngine& engineToUse)
    : deviceManager(deviceManagerToUse), engine(engineToUse)
{
    for (auto* chooser : {&driverChooser, &outputChooser, &inputChooser, &rateChooser, &bufferChooser,
                          &offlineChannelsChooser})
        chooser->addListener(this);
}

DeviceChoosers::~DeviceChoosers()
{
    deviceManager.removeChangeListener(&settingsListener);
}

juce::String DeviceChoosers::currentTypeName() const
{
    const auto id = driverChooser.getSelectedId();
    return id >= 1 && id <= deviceTypeNames.size() ? deviceTypeNames[id - 1] : juce::String();
}

void DeviceChoosers::fillDriverChooser()
{
    driverChooser.clear(juce::dontSendNotification);
    deviceTypeNames.clear();

    juce::StringArray available;
    for (auto* type : deviceManager.getAvailableDeviceTypes())
        available.add(type->getTypeName());

    for (const auto& name : offeredDeviceTypes(available))
    {
        deviceTypeNames.add(name);
        driverChooser.addItem(name, deviceTypeNames.size());
    }

    driverChooser.addItem(tr("Offline (no sound device)"), offlineId);
    selectCurrentDriver();
    refreshDeviceChoosers();
}

void DeviceChoosers::selectCurrentDriver()
{
    auto id = offlineId;

    if (!engine.isOffline() && deviceManager.getCurrentAudioDevice() != nullptr)
    {
        const auto position = deviceTypeNames.indexOf(deviceManager.getCurrentAudioDeviceType());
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

    if (type != nullptr && driverId >= 1 && driverId <= deviceTypeNames.size() &&
        type->getTypeName() == deviceTypeNames[driverId - 1])
    {
        const auto outputs = type->getDeviceNames(false);
        for (int i = 0; i < outputs.size(); ++i)
            outputChooser.addItem(outputs[i], i + 1);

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

    for (const auto available : device->getAvailableSampleRates())
        if (const auto id = juce::roundToInt(available); id > 0)
            rateChooser.addItem(juce::String(id) + " Hz", id);

    rateChooser.setSelectedId(juce::roundToInt(rate), juce::dontSendNotification);

    for (const auto size : device->getAvailableBufferSizes())
        if (size > 0)
            bufferChooser.addItem(bufferItemText(size, rate), size);

    bufferChooser.setSelectedId(device->getCurrentBufferSizeSamples(), juce::dontSendNotification);

    deviceInfoLabel.setText(
        device->getName() + " | " + juce::String(juce::roundToInt(rate)) + " Hz | " +
            juce::String(device->getCurrentBufferSizeSamples()) + " smp | " + tr("latency in/out") + " " +
            juce::String(device->getInputLatencyInSamples()) + "/" +
            juce::String(device->getOutputLatencyInSamples()) + " smp | " + tr("channels in/out") + " " +
            juce::String(device->getActiveInputChannels().countNumberOfSetBits()) + "/" +
            juce::String(device->getActiveOutputChannels().countNumberOfSetBits()),
        juce::dontSendNotification);
}

juce::String DeviceChoosers::bufferItemText(int samples, double sampleRate)
{
    return samplesText(samples) + "  (" + juce::String(samples * 1000.0 / juce::jmax(1.0, sampleRate), 1) +
           " ms)";
}

void DeviceChoosers::fillOfflineMode()
{
    for (const auto rate : offlineRates)
        rateChooser.addItem(juce::String(rate) + " Hz", rate);

    for (const auto size : offlineBufferSizes)
        bufferChooser.addItem(samplesText(size), size);

    for (int n = 1; n <= maxOfflineOutputs; ++n)
        offlineChannelsChooser.addItem(juce::String(n), n);

    const auto rate = engine.sampleRate() > 0.0 ? juce::roundToInt(engine.sampleRate()) : defaultRate;
    rateChooser.setSelectedId(hasItem(rateChooser, rate) ? rate : defaultRate, juce::dontSendNotification);
    const auto block = engine.blockSize();
    bufferChooser.setSelectedId(hasItem(bufferChooser, block) ? block : defaultBlock,
                                juce::dontSendNotification);
    offlineChannelsChooser.setSelectedId(juce::jlimit(1, maxOfflineOutputs, offlineOutputChannels),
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

        if (id == offlineId || id < 1 || id > deviceTypeNames.size())
        {
            goOffline();
            return;
        }

        deviceManager.setCurrentAudioDeviceType(deviceTypeNames[id - 1], true);
        refreshDeviceChoosers();

        if (outputChooser.getNumItems() > 0 && outputChooser.getSelectedItemIndex() < 0)
            outputChooser.setSelectedItemIndex(0, juce::dontSendNotification);

        applyDeviceSelection();
        return;
    }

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

    // Only one of the offline runner and the device may render at a time.
    if (engine.isOffline())
        engine.stopOffline();

    const auto type = currentTypeName();

    if (type.isNotEmpty() && deviceManager.getCurrentAudioDeviceType() != type)
        deviceManager.setCurrentAudioDeviceType(type, true);

    auto setup = deviceManager.getAudioDeviceSetup();

    if (outputChooser.getNumItems() > 0)
        setup.outputDeviceName = outputChooser.getSelectedItemIndex() >= 0 ? outputChooser.getText()
                                                                           : outputChooser.getItemText(0);

    if (inputFollowsOutput(type))
        setup.inputDeviceName = setup.outputDeviceName;
    else
        setup.inputDeviceName =
            inputChooser.getSelectedId() == offlineId ? juce::String() : inputChooser.getText();

    if (rateChooser.getSelectedId() > 0)
        setup.sampleRate = rateChooser.getSelectedId();
    if (bufferChooser.getSelectedId() > 0)
        setup.bufferSize = bufferChooser.getSelectedId();

    setup.useDefaultInputChannels = false;
    setup.useDefaultOutputChannels = false;
    setup.outputChannels.clear();
    setup.outputChannels.setRange(0, 64, true);
    setup.inputChannels.clear();
    if (setup.inputDeviceName.isNotEmpty())
        setup.inputChannels.setRange(0, 64, true);

    deviceManager.removeAudioCallback(&engine);
    const auto error = deviceManager.setAudioDeviceSetup(setup, true);

    if (deviceManager.getCurrentAudioDevice() != nullptr)
        deviceManager.addAudioCallback(&engine);

    AppSettings::user().setValue(AppSettings::outputMode, "device");
    storeDeviceState();

    refreshDeviceChoosers();
    if (onApplied)
        onApplied();

    const auto summary = statusSummary ? statusSummary() : juce::String();
    SessionLog::get().log("DEVICE", summary + (error.isNotEmpty() ? " | ERROR " + error : juce::String()));

    if (error.isNotEmpty())
        deviceInfoLabel.setText(tr("Error:") + " " + error, juce::dontSendNotification);
}

void DeviceChoosers::storeDeviceState()
{
    if (const auto xml = deviceManager.createStateXml())
    {
        AppSettings::user().setValue(AppSettings::audioDevice, xml.get());
        AppSettings::user().saveIfNeeded();
    }
}

void DeviceChoosers::goOffline()
{
    deviceManager.removeAudioCallback(&engine);
    deviceManager.closeAudioDevice();
    AppSettings::user().setValue(AppSettings::outputMode, "offline");

    const auto rate = rateChooser.getSelectedId() > 1000 ? rateChooser.getSelectedId() : defaultRate;
    const auto block = bufferChooser.getSelectedId() > 15 && isOfflineSelected()
                           ? bufferChooser.getSelectedId()
                           : defaultBlock;

    if (offlineChannelsChooser.getSelectedId() > 0)
        offlineOutputChannels = offlineChannelsChooser.getSelectedId();

    const auto message = engine.startOffline(rate, block, offlineOutputChannels);

    driverChooser.setSelectedId(offlineId, juce::dontSendNotification);
    refreshDeviceChoosers();
    if (onApplied)
        onApplied();

    SessionLog::get().log("DEVICE", "offline (no sound device) " + juce::String(rate) + " Hz " +
                                        juce::String(block) + " smp, " + juce::String(offlineOutputChannels) +
                                        " output channels" +
                                        (message.isNotEmpty() ? " | " + message : juce::String()));
}

void DeviceChoosers::restoreSavedDevice()
{
    auto& settings = AppSettings::user();

    if (settings.getValue(AppSettings::outputMode, AppSettings::defaultOutputMode) == "device")
    {
        // Without a readable saved set-up JUCE would open its default device: that is a different device, so
        // the tab goes offline instead, as it does when the saved device is gone.
        if (const auto xml = settings.getXmlValue(AppSettings::audioDevice))
        {
            const auto error = deviceManager.initialise(0, 2, xml.get(), false, {}, nullptr);

            if (error.isEmpty() && deviceManager.getCurrentAudioDevice() != nullptr)
            {
                selectCurrentDriver();
                refreshDeviceChoosers();
                applyDeviceSelection();
                return;
            }
        }
    }

    goOffline();
}

void DeviceChoosers::showAdvancedAudioSettings(juce::Component& target)
{
    auto selector = std::make_unique<juce::AudioDeviceSelectorComponent>(deviceManager, 0, 64, 0, 64, false,
                                                                         false, false, false);
    selector->setSize(520, 420);
    juce::CallOutBox::launchAsynchronously(std::move(selector), target.getScreenBounds(), nullptr);
    deviceManager.addChangeListener(&settingsListener);
}

void DeviceChoosers::SettingsListener::changeListenerCallback(juce::ChangeBroadcaster*)
{
    // Messages arrive late and for every change, including the closing of the device when Offline was chosen:
    // only a device that is open now was chosen, in the selector or in the choosers, and only then is the
    // device the choice to remember. Without one the choice stays whatever was stored last.
    const auto deviceOpen = owner.deviceManager.getCurrentAudioDevice() != nullptr;

    // The selector may have opened a device while the offline runner plays: only one of them may render.
    if (deviceOpen)
    {
        if (owner.engine.isOffline())
            owner.engine.stopOffline();

        owner.deviceManager.addAudioCallback(&owner.engine);
    }

    owner.selectCurrentDriver();
    owner.refreshDeviceChoosers();
    if (owner.onApplied)
        owner.onApplied();

    if (deviceOpen)
    {
        owner.storeDeviceState();
        AppSettings::user().setValue(AppSettings::outputMode, "device");
    }
}
