#pragma once
#include "audiotest/FormatChoice.h"
#include "engine/SourceParams.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <array>
#include <vector>

class KorvaneEngine;
class PluginProbe;

/** What came of choosing a driver by name. */
enum class DriverChoice
{
    notFound,   // no offered device type matches
    deviceOpen, // the type was selected and its device plays the engine
    offline     // the type was selected but opened no device (a JACK server that is not running): offline
};

/** A device set-up as the device choosers name it; empty names and zero numbers leave the device manager's.
 */
struct DeviceRequest
{
    juce::String typeName;
    juce::String outputName;
    juce::String inputName; // empty: no input device
    int sampleRate = 0;
    int bufferSize = 0;
};

/** The audio test's settings as values, and the operations that change them: the sound device or offline
    mode (on the shared device manager, with the engine as its callback, and the settings `outputMode` and
    `audioDevice`), the test source, and the plug-in's channel formats. Each operation writes its log line
    (DEVICE, SOURCE, FORMAT). The Audio Test tab shows these values and calls these operations; an automation
    run calls the same ones without a tab.

    Message thread only. The device manager and the engine must outlive it. */
class AudioTestSetup
{
public:
    static constexpr int defaultRate = 48000;
    static constexpr int defaultBlock = 256;

    AudioTestSetup(juce::AudioDeviceManager& deviceManager, KorvaneEngine& engine);

    juce::AudioDeviceManager& getDeviceManager() const { return deviceManager; }
    KorvaneEngine& getEngine() const { return engine; }

    // Devices
    // ------------------------------------------------------------------------------------------------
    /** The platform's device types on offer (see SoundDeviceTypes), in the choosers' order. */
    juce::StringArray offeredTypes() const;

    /** Makes `typeName` the device manager's type; it opens that type's default device when it can. */
    void chooseDeviceType(const juce::String& typeName);

    /** Opens the set-up (stopping the offline runner first), stores it and logs it; returns the device
        manager's error, empty when it opened. */
    juce::String openDevice(const DeviceRequest& request);

    /** Closes the device and starts the engine's offline mode at `rate`, `block` and `outputs`; logs it. */
    void goOffline(int rate, int block, int outputs);

    /** Reopens the saved device (never another one) or goes offline at the engine's rate and block when they
        are offline choices, else 48000 Hz / 256; then with no device input the source becomes the generator,
        and the source is logged. */
    void restoreSavedDevice();

    /** The first offered type whose name contains `name` (case ignored) is chosen with its first output, with
        the engine's device outputs silenced first (nothing is heard from a run nobody listens to). When it
        opens no device, the test goes offline, so it still plays. */
    DriverChoice selectDriver(const juce::String& name);

    /** After the device manager changed by itself (JUCE's own selector): an open device becomes the device
        in use and the remembered choice. */
    void followDeviceManager();

    bool isOffline() const { return offline; }
    int getOfflineRate() const { return offlineRate; }
    int getOfflineBlock() const { return offlineBlock; }
    int getOfflineOutputs() const { return offlineOutputs; }

    /** A buffer size item of a device: "256 samples  (5.3 ms)" at 48000 Hz (the word through `tr`). */
    static juce::String bufferItemText(int samples, double sampleRate);
    /** "256 samples" (the word through `tr`). */
    static juce::String samplesText(int samples);

    // Source
    // -------------------------------------------------------------------------------------------------
    const SourceParams& getSource() const { return source; }

    /** Sends the source to the engine. A new kind takes that kind's remembered level. */
    void setSource(SourceParams params);

    /** Plays or stops the test source (without a log line). */
    void setPlaying(bool playing);

    /** The level last used with the source kind (setting `levelGenerator`, ...). */
    float levelOf(int kind) const { return levels[(size_t)kind]; }

    /** Remembers the level for the current kind and sends the source. */
    void setLevel(float db);

    /** Writes the SOURCE line: the status summary and whether the source plays. */
    void logSource() const;

    // Channel formats
    // ----------------------------------------------------------------------------------------
    /** Takes the IN and OUT format lists from the finished analysis; the plug-in's default sets are chosen.
     */
    void takeFormatChoices(const PluginProbe& probe);

    /** The formats offered on each side (what the analysis found the plug-in accepts). */
    void setFormatChoices(std::vector<FormatChoice> in, std::vector<FormatChoice> out);

    const std::vector<FormatChoice>& formatChoices(bool isIn) const { return isIn ? inChoices : outChoices; }
    const juce::AudioChannelSet& chosenFormat(bool isIn) const { return isIn ? chosenIn : chosenOut; }

    /** Prepares the plug-in with `in` and `out` (changedSide 1: IN changed, 2: OUT changed); when it refuses
        and the changed side's format is offered on the other side too, both take it; when it refuses still,
        the formats in force stay. Logs the FORMAT line; true when the plug-in accepted. */
    bool applyFormats(const juce::AudioChannelSet& in, const juce::AudioChannelSet& out, int changedSide);

    /** Chooses an IN format of `channels` channels (the one in force when it has that count, else the first
        offered) and applies it; nothing when no IN format has that count. */
    void selectInputChannels(int channels);

    /** "driver=... | IN format=... | source=...": the text of the SOURCE and DEVICE lines (not translated).
     */
    juce::String statusSummary() const;

private:
    void storeDeviceState() const;
    void logDevice(const juce::String& error) const;

    juce::AudioDeviceManager& deviceManager;
    KorvaneEngine& engine;
    bool offline = true;
    int offlineRate = defaultRate;
    int offlineBlock = defaultBlock;
    int offlineOutputs = 2;
    SourceParams source;
    std::array<float, 3> levels{};
    std::vector<FormatChoice> inChoices, outChoices;
    juce::AudioChannelSet chosenIn, chosenOut;
};

/** The generator's waveform names in signal order (chooser id = signal + 1), English. */
const juce::StringArray& signalNames();

/** The offline mode's sample rates and block sizes, in the choosers' order. */
const std::vector<int>& offlineRates();
const std::vector<int>& offlineBlockSizes();
