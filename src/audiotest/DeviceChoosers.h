#pragma once
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class AudioTestSetup;

/** The sound device choosers of the Audio Test tab: they show the drivers on offer and follow the open device
    or offline mode of the audio test's settings, and hand a choice to those settings (AudioTestSetup), which
    apply it.

    The tab places the choosers and the info label; this object fills them and listens to them. Message thread
    only. The settings must outlive it. */
class DeviceChoosers : private juce::ComboBox::Listener
{
public:
    static constexpr int offlineId = 1000; // the driver chooser's "Offline" and the input chooser's "(none)"

    explicit DeviceChoosers(AudioTestSetup& setup);
    ~DeviceChoosers() override;

    /** After every refill of the choosers (the tab updates which source controls show). */
    std::function<void()> onRefreshed;
    /** After a device or offline change was applied (the tab takes the engine's new ports). */
    std::function<void()> onApplied;

    /** Offers the platform's device types and "Offline (no sound device)", selects the current one and
        refreshes the other choosers. */
    void fillDriverChooser();

    /** Selects the driver of the current state without notification: offline when the engine runs offline or
        no device is open. */
    void selectCurrentDriver();

    /** Refills the output, input, rate, buffer and offline-channel choosers and the info label from the open
        device, or with the fixed offline lists. */
    void refreshDeviceChoosers();

    /** Opens the chosen device set-up; goes offline when the driver is offline. */
    void applyDeviceSelection();

    /** Closes the device and starts the engine's offline mode with the chosen rate, block and outputs. */
    void goOffline();

    /** JUCE's device selector in a call-out box pointing at `target`; the choosers then follow the device
        manager's changes. */
    void showAdvancedAudioSettings(juce::Component& target);

    bool isOfflineSelected() const { return driverChooser.getSelectedId() == offlineId; }
    const juce::StringArray& getDeviceTypeNames() const { return deviceTypeNames; }

    juce::ComboBox driverChooser, outputChooser, inputChooser, rateChooser, bufferChooser,
        offlineChannelsChooser;
    juce::Label deviceInfoLabel;

private:
    /** Follows the device manager's changes once the advanced settings were shown. */
    class SettingsListener : public juce::ChangeListener
    {
    public:
        explicit SettingsListener(DeviceChoosers& choosers) : owner(choosers) {}
        void changeListenerCallback(juce::ChangeBroadcaster*) override;

    private:
        DeviceChoosers& owner;
    };

    void comboBoxChanged(juce::ComboBox* chooser) override;
    void fillDeviceMode(int driverId);
    void fillOfflineMode();
    juce::String currentTypeName() const;

    AudioTestSetup& audioTest;
    juce::AudioDeviceManager& deviceManager;
    KorvaneEngine& engine;
    juce::StringArray deviceTypeNames;
    SettingsListener settingsListener{*this};
};
