#pragma once

#include "analysis/AnalysisOutputs.h"
#include "analysis/ProbeResult.h"
#include "channels/BusInfo.h"
#include "channels/ChannelFindings.h"
#include "channels/ChannelFormat.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

/** The analysis of one loaded plug-in, run one small step at a time: basic information, every catalogue
   channel format, every row of the IN x OUT format matrix, 13 sample rates and 9 block sizes on fresh
   instances, the re-prepare test and the 64-bit test, then the notes. Readers use the public fields once
   step() has returned true; nothing changes after that.

    Message thread only: the owner calls step() on turns of the message loop (see LoopTurnCall) while no audio
    runs through the instance (the engine receives it after the last step). The probe does not own `instance`;
   the owner keeps it alive for as long as the probe exists. */
class PluginProbe : public ChannelFindings
{
public:
    /** Makes a new instance of the plug-in for one test of the given rate and block size; may return null,
       and the rate and block size are set by the test's own prepare. The returned pointer's deleter decides
       when the instance really goes (the program's defers it, see makeSharedInstance). */
    using FreshInstanceFactory =
        std::function<std::shared_ptr<juce::AudioPluginInstance>(double sampleRate, int blockSize)>;

    /** Collects the basic information at once; `instance` must not be null. */
    PluginProbe(juce::AudioPluginInstance* instance, const juce::PluginDescription& description,
                double loadMs, double privateMbIncrease, double workingSetMbIncrease,
                FreshInstanceFactory freshInstanceFactory);

    /** Runs the next step; true once every step has run (and then nothing more happens). */
    bool step();

    /** One noise test, on a fresh instance when the factory gives one, else on the loaded instance in its
        default layout. */
    ProbeResult runProbeCase(double sampleRate, int blockSize);

    /** Releases the loaded instance and puts its default bus layout back if it changed. */
    void restoreDefaultLayout();

    /** The outputs of the sample-rate and block-size steps, for the extra checks that compare them. */
    AnalysisOutputs outputs() const;

    /** Fills `notes` from the results; step() calls it once, after the last step. */
    void buildNotes();

    /** The re-prepare step: four noise tests on the loaded instance at 48000, 96000, 44100 and 48000 Hz. */
    void testReprepare();

    /** The 64-bit step: 64-bit processing on the loaded instance, when it reports support. */
    void testDoublePrecision();

    /** One layout step for catalogue[index]. */
    void probeLayout(int index);

    /** One matrix step for matrixFormats[row]. */
    void probeMatrixRow(int row);

    juce::AudioPluginInstance* instance;
    juce::PluginDescription description;
    juce::String formatName;
    juce::String pluginFile;
    juce::int64 fileSizeBytes = 0;
    juce::Time fileModified;
    double loadMs;
    double privateMbIncrease;
    double workingSetMbIncrease;
    bool isInstrument = false;
    bool hasEditor = false;
    bool acceptsMidi = false;
    bool producesMidi = false;
    bool isMidiEffect = false;
    bool reportsDoublePrecision = false;
    int numParameters = 0;
    int numPrograms = 0;
    int reportedLatency = 0;
    double tailSeconds = 0.0;
    std::vector<BusInfo> buses;
    std::vector<ProbeResult> rateResults;
    std::vector<ProbeResult> blockSizeResults;
    bool reprepareRan = false;
    bool reprepareOk = true;
    juce::String reprepareText;
    bool doubleTested = false;
    bool doubleOk = false;
    juce::String doubleText;
    juce::StringArray notes;
    std::vector<ChannelFormat> catalogue;
    FreshInstanceFactory freshInstanceFactory;
    juce::AudioProcessor::BusesLayout defaultLayout;
    int totalSteps = 0;
    int stepsDone = 0;
    juce::String stepLabel;

    /** Where the probe's own [PROBE] lines go (the fresh-instance lines of runProbeCase); the session log
        unless replaced. */
    std::function<void(const juce::String& text)> writeLogLine;

    /** Called with a step's label before the step asks the plug-in anything; empty unless set. */
    std::function<void(const juce::String& label)> onStepStarted;

    /** The sample rates of the sample-rate steps, in test order (Hz). */
    static const std::vector<double>& probeSampleRates();

    /** The block sizes of the block-size steps, in test order (samples). */
    static const std::vector<int>& probeBlockSizes();

private:
    void startStep(const juce::String& label);
    void collectBasicInformation();
    void runSampleRateStep(int index);
    void runBlockSizeStep(int index);
};
