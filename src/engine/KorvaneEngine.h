#pragma once
#include "engine/AudioFileSource.h"
#include "engine/NodePorts.h"
#include "engine/PeakMeters.h"
#include "engine/PluginCall.h"
#include "engine/Routing.h"
#include "engine/SourceParams.h"
#include "engine/TestSignalGenerator.h"
#include "engine/TimingRing.h"
#include "engine/TimingSample.h"
#include "instance/SetUps.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

/** Plays a test source through one plug-in instance in real time: source, routing into the plug-in's inputs,
    input mute / solo, test notes, the plug-in's processBlock (timed), routing to the device outputs with
   output mute / solo and gain, meters. One engine per loaded plug-in, owned by the session page.

    It is driven either by a sound device (it is the juce::AudioIODeviceCallback the device manager calls) or,
    with no device open, by its own OfflineRunner thread at the pace of real time.

    Threads:
    - message thread: every setter, preparePlugin, startOffline / stopOffline, getPorts, the meters,
      drainTimings and the read-only accessors;
    - the device's audio thread or the OfflineRunner: renderBlock (through audioDeviceIOCallbackWithContext);
    - whichever thread the device manager uses: audioDeviceAboutToStart / audioDeviceStopped.

    renderBlock never waits: it only tries the engine's lock (held by the message thread's operations while
   they change the plug-in, the prepare state, the source, the routing or the ports) and drops a block that
   finds it taken. The flags, the gain, the meters and the timing ring cross the threads through atomics.

    The lock, the plug-in and the buffers it processes belong to a PluginCall. When stopping offline mode
   finds the runner inside a processBlock that does not return, the runner and that call are left to the
   plug-in (AbandonedRunners) and the engine goes on with a fresh call and without the plug-in: a thread is
   never cancelled, and nothing it can still touch is freed. */
class KorvaneEngine : public juce::AudioIODeviceCallback
{
public:
    static constexpr int maxChannels = 64;       // ports per column and device channels the engine uses
    static constexpr int maxBlockSamples = 8192; // the capacity of the source buffer
    static constexpr int timingRingSize = TimingRing::capacity;
    static constexpr double stopWaitMs = 2000.0; // how long stopping offline mode waits for the runner

    enum MeterKind
    {
        sourceMeter = 0,
        vstInMeter = 1,
        vstOutMeter = 2,
        deviceOutMeter = 3
    };

    KorvaneEngine();
    ~KorvaneEngine() override;

    /** Called after a device start and after startOffline; may run on a device thread, so handlers only post
        to the message thread. */
    std::function<void()> onDeviceChanged;
    /** Called from audioDeviceStopped; may run on a device thread. */
    std::function<void()> onDeviceStopped;
    /** Called on the message thread when stopping offline mode had to leave the plug-in inside processBlock,
        with the text that says so (also logged and kept as lastStatus). */
    std::function<void(const juce::String& message)> onPluginStuck;

    /** Stops the offline runner, releases the old instance's resources and takes the new one (may be empty).
        The engine is not ready until the next preparePlugin. Message thread. */
    void setPlugin(std::shared_ptr<juce::AudioPluginInstance> newPlugin);

    /** Sets the plug-in's main input / output to the wanted sets (an empty set leaves that side as it is) and
        prepares it at this rate and block size. Returns "" on success, "no plug-in" without one, or the text
        saying the plug-in kept its format (it is then prepared in the format it kept). Message thread, or the
        device manager's thread through audioDeviceAboutToStart. */
    juce::String preparePlugin(double rate, int block, const juce::AudioChannelSet& wantedIn,
                               const juce::AudioChannelSet& wantedOut);

    /** Leaves any device mode and renders on the OfflineRunner thread at real-time pace into numOutputs
        (1..64) discarded outputs named "Out 1".. Returns the prepare's text (lastStatus). Message thread. */
    juce::String startOffline(double rate, int block, int numOutputs);

    /** Ends offline mode: asks the runner to stop and waits up to stopWaitMs for it. A runner still inside
       the plug-in's processBlock then is abandoned with the plug-in (see the class notes): the engine has no
        plug-in afterwards and says so through onPluginStuck. Message thread. */
    void stopOffline();

    /** One block, see renderBlock. Audio thread. */
    void audioDeviceIOCallbackWithContext(const float* const* inputs, int numInputs, float* const* outputs,
                                          int numOutputs, int numSamples,
                                          const juce::AudioIODeviceCallbackContext& context) override;
    /** Takes the device's active channels and names, prepares the plug-in at its rate and buffer size, then
        calls onDeviceChanged. The device manager's thread. */
    void audioDeviceAboutToStart(juce::AudioIODevice* device) override;
    /** Marks the device as stopped (no lock) and calls onDeviceStopped. The device manager's thread. */
    void audioDeviceStopped() override;

    /** Renders one block of numSamples into the outputs (null channels are skipped). Silent, untimed and
        uncounted when the lock is busy, nothing is prepared, or the block is longer than the prepared block
        size or 8192 samples. Audio thread or OfflineRunner; never waits, never allocates. */
    void renderBlock(const float* const* inputs, int numInputs, float* const* outputs, int numOutputs,
                     int numSamples);

    /** Takes a copy of the source settings and rebuilds the ports. Message thread. */
    void setSourceParams(const SourceParams& params);
    /** Opens a looping file source; "" on success, else "Cannot read the file: " + its full path (no file
       stays open then). Message thread. */
    juce::String loadAudioFile(const juce::File& file);
    /** A copy of the four port columns. Message thread. */
    NodePorts getPorts() const;

    /** Publishes a copy of the routing to the rendering side (waits for a running block to end) and writes
       the NODES log line. Message thread. */
    void setRouting(const Routing& routing);
    /** The routing in force. Message thread. */
    std::shared_ptr<const Routing> currentRouting() const { return publishedRouting; }

    void setBypass(bool on);
    void setMidiTestNotes(bool on);
    void setOutputSilenced(bool on);
    /** Linear gain at the device-output sum. */
    void setOutputGain(float linearGain);
    /** Stores mute and solo of VST IN (isIn) or VST OUT channel 0..63, updates that side's any-solo flag and
        writes the MUTESOLO log line. Message thread. */
    void setMuteSolo(bool isIn, int channel, bool mute, bool solo);

    /** The peak of meter kind (MeterKind; any other value is the device outputs) and channel since the last
        call, and resets it; 0 for a channel outside 0..63. Message thread. */
    float takeMeterPeak(int kind, int channel);
    /** Replaces out with the timing samples written since the last drain, oldest first (at most the ring's
        capacity). Message thread only; takes no lock. */
    void drainTimings(std::vector<TimingSample>& out);

    // Read-only state, message thread.
    double sampleRate() const { return currentSampleRate.load(); }
    int blockSize() const { return currentBlockSize.load(); }
    double prepareMs() const { return lastPrepareMs.load(); }
    bool deviceRunning() const { return deviceIsRunning.load(); }
    juce::int64 callbackCount() const { return blocksProcessed.load(); }
    /** Offline mode is on exactly while the OfflineRunner exists. */
    bool isOffline() const { return runner != nullptr; }
    std::shared_ptr<juce::AudioPluginInstance> plugin() const;
    juce::AudioChannelSet currentIn() const;
    juce::AudioChannelSet currentOut() const;
    /** The text of the last automatic prepare (device start or startOffline). */
    juce::String lastStatus() const;
    SourceParams sourceParams() const;
    /** The open file's name without folder ("" when none), its rate and its length in seconds. */
    juce::String audioFileName() const;
    double fileSampleRate() const;
    double fileLengthSeconds() const;

private:
    class OfflineRunner;

    void rebuildPorts();
    void fillSource(const float* const* inputs, int numInputs, int numSourcePorts, int numSamples);
    void routeIntoPlugin(const Routing* routing, int numSourcePorts, int numSamples);
    void routeToOutputs(const Routing* routing, float* const* outputs, int numOutputs, int numSamples);
    void resetVstChannels();
    void abandonRunner();

    // The lock, the plug-in and its buffers; replaced only when a runner is abandoned. The rendering thread
    // reads the pointer at the start of a block, while no other thread changes it.
    std::shared_ptr<PluginCall> call = std::make_shared<PluginCall>();

    // Guarded by call->lock.
    bool ready = false;
    int preparedBlockSize = 0;
    int numVstIn = 0, numVstOut = 0, totalIn = 0, totalOut = 0;
    int numDeviceIn = 0, numDeviceOut = 2, numSources = 2;
    std::array<int, maxChannels> vstInMap{}, vstOutMap{};
    juce::StringArray deviceInputNames, deviceOutputNames;
    juce::AudioChannelSet inSet, outSet;
    NodePorts ports;
    juce::String status;
    SourceParams source;
    TestSignalGenerator generator;
    AudioFileSource fileSource;
    juce::AudioBuffer<float> sourceBuffer{maxChannels, maxBlockSamples};
    juce::AudioBuffer<float> fileView; // the source channels the file fills, referring into sourceBuffer
    juce::int64 samplePosition = 0;

    // Written under call->lock, read anywhere.
    std::atomic<double> currentSampleRate{referenceSetUp.sampleRate};
    std::atomic<int> currentBlockSize{referenceSetUp.blockSize};
    std::atomic<double> lastPrepareMs{0.0};

    // The routing in force, kept alive by the message thread; the rendering side reads it through a plain
    // pointer under call->lock, so it never takes a lock of the standard library nor frees a routing.
    std::shared_ptr<const Routing> publishedRouting = std::make_shared<const Routing>();
    const Routing* renderRouting = publishedRouting.get(); // guarded by call->lock

    std::atomic<bool> deviceIsRunning{false};

    std::atomic<bool> outputSilenced{false}, bypass{false}, midiTestNotes{false};
    std::atomic<bool> anySoloIn{false}, anySoloOut{false};
    std::array<std::atomic<bool>, maxChannels> muteIn{}, soloIn{}, muteOut{}, soloOut{};
    std::atomic<float> outputGain{1.0f};

    PeakMeters meters;
    TimingRing timings;
    std::atomic<juce::int64> blocksProcessed{0};

    std::unique_ptr<OfflineRunner> runner; // message thread only
};
