#pragma once
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class KorvaneEngine;

/** The sound device choosers of the Audio Test tab and what they do: which drivers are offered (the
   platform's rule, see SoundDeviceTypes), how the choosers follow the open device, how a choice is applied to
   the shared device manager (with the engine as its callback), offline mode, reopening the saved device when
   a session starts, and the settings `outputMode` and `audioDevice`.

    The tab places the choosers and the info label; this object fills them and listens to them. Message thread
    only. The device manager and the engine must outlive it. */
class DeviceChoosers : private juce::ComboBox::Listener
{
public:
    static constexpr int offlineId = 1000; // the driver chooser's "Offline" and the input chooser's "(none)"

    DeviceChoosers(juce::AudioDeviceManager& deviceManager, KorvaneEngine& engine);
    ~DeviceChoosers() override;

    /** After every refill of the choosers (the tab updates which source controls show). */
    std::function<void()> onRefreshed;
    /** After a device or offline change was applied (the tab takes the engine's new ports). */
    std::function<void()> onApplied;
    /** The tab's status summary, the text of the DEVICE log line. */
    std::function<juce::String()> statusSummary;

    /** Offers the platform's device types and "Offline (no sound device)", selects the current one and
        refreshes the other choosers. */
    void fillDriverChooser();

    /** Selects the driver of the current state without notification: offline when the engine runs offline or
        no device is open. */
    void selectCurrentDriver();

    /** Refills the output, input, rate, buffer and offline-channel choosers and the info label from the open
        device, or with the fixed offline lists. */
    void refreshDeviceChoosers();

    /** Opens the chosen device set-up (stopping the offline runner first), stores it and logs it; goes
       offline when the driver is offline. */
    void applyDeviceSelection();

    /** Closes the device and starts the engine's offline mode with the chosen rate, block and outputs. */
    void goOffline();

    /** Reopens the saved device (never another one) or goes offline. */
    void restoreSavedDevice();

    /** JUCE's device selector in a call-out box pointing at `target`; the choosers then follow the device
        manager's changes. */
    void showAdvancedAudioSettings(juce::Component& target);

    /** A buffer size item of a device: "256 samples  (5.3 ms)" at 48000 Hz (the word through `tr`). */
    static juce::String bufferItemText(int samples, double sampleRate);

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
    void storeDeviceState();
    juce::String currentTypeName() const;

    juce::AudioDeviceManager& deviceManager;
    KorvaneEngine& engine;
    juce::StringArray deviceTypeNames;
    int offlineOutputChannels = 2;
    SettingsListener settingsListener{*this};
};
