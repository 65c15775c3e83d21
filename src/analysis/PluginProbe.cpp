/*
 * Probes one plug-in instance over a fixed run of steps, driven by repeated step() calls on the
 * message thread. After basic information come channel layouts, matrix rows, sample rates, block
 * sizes, re-preparing at changing rates, and 64-bit processing. Results pile up in member lists.
 * After the last step, buildNotes summarises them and leaves the instance in the layout it had at
 * construction. Rate and block-size cases use a fresh instance from the factory when it gives one,
 * and the probed instance otherwise.
 */
#include "analysis/PluginProbe.h"

#include "analysis/DoublePrecisionTest.h"
#include "analysis/NoiseTest.h"
#include "analysis/PlainNumber.h"
#include "analysis/ReportedLatency.h"
#include "channels/FormatCatalogue.h"
#include "instance/SetUps.h"
#include "log/SessionLog.h"
#include "platform/MessageThreadCheck.h"

#include <algorithm>

namespace
{
// The basic-info step, the re-prepare step and the 64-bit step.
constexpr int fixedSteps = 3;
// Sample-rate cases run at the reference block size, and block-size cases run at the reference
// rate.
constexpr int rateTestBlockSize = referenceSetUp.blockSize;
constexpr double blockSizeTestRate = referenceSetUp.sampleRate;

// A bundle folder's size is the sum of every file inside it, searched recursively.
juce::int64 sizeOfFileOrFolder(const juce::File& file)
{
    if (!file.isDirectory())
        return file.getSize();

    juce::int64 total = 0;

    for (const auto& entry : juce::RangedDirectoryIterator(file, true, "*", juce::File::findFiles))
        total += entry.getFileSize();

    return total;
}
} // namespace

const std::vector<double>& PluginProbe::probeSampleRates()
{
    static const std::vector<double> rates{8000.0,  11025.0, 16000.0,  22050.0,  32000.0,  44100.0, 48000.0,
                                           88200.0, 96000.0, 176400.0, 192000.0, 352800.0, 384000.0};
    return rates;
}

const std::vector<int>& PluginProbe::probeBlockSizes()
{
    static const std::vector<int> sizes{16, 32, 64, 128, 256, 512, 1024, 2048, 4096};
    return sizes;
}

PluginProbe::PluginProbe(juce::AudioPluginInstance* instanceToProbe,
                         const juce::PluginDescription& descriptionToProbe, double loadTimeMs,
                         double privateIncrease, double workingSetIncrease, FreshInstanceFactory factory)
    : instance(instanceToProbe), description(descriptionToProbe), loadMs(loadTimeMs),
      privateMbIncrease(privateIncrease), workingSetMbIncrease(workingSetIncrease),
      catalogue(buildFormatCatalogue()), freshInstanceFactory(std::move(factory)),
      writeLogLine([](const juce::String& text) { SessionLog::get().log("PROBE", text); })
{
    // Built before `matrix`, whose size it sets. The default layout is taken before any step
    // changes the layout.
    matrixFormats = buildMatrixFormats();
    jassert(instance != nullptr);

    matrix = makeEmptyFormatMatrix(matrixFormats.size());
    defaultLayout = instance->getBusesLayout();
    collectBasicInformation();
    // For example, 5 catalogue formats and 4 matrix formats give 5 + 4 + 13 + 9 + 3 = 34 steps.
    totalSteps = static_cast<int>(catalogue.size() + matrixFormats.size() + probeSampleRates().size() +
                                  probeBlockSizes().size()) +
                 fixedSteps;
}

void PluginProbe::collectBasicInformation()
{
    formatName = description.pluginFormatName;
    pluginFile = description.fileOrIdentifier;

    // Modification time and size stay unset unless the identifier is an absolute path that exists.
    if (juce::File::isAbsolutePath(pluginFile))
    {
        const juce::File file(pluginFile);

        if (file.exists())
        {
            fileModified = file.getLastModificationTime();
            fileSizeBytes = sizeOfFileOrFolder(file);
        }
    }

    isInstrument = instance->getPluginDescription().isInstrument;
    hasEditor = instance->hasEditor();
    acceptsMidi = instance->acceptsMidi();
    producesMidi = instance->producesMidi();
    isMidiEffect = instance->isMidiEffect();
    reportsDoublePrecision = instance->supportsDoublePrecisionProcessing();
    numParameters = instance->getParameters().size();
    numPrograms = instance->getNumPrograms();
    tailSeconds = instance->getTailLengthSeconds();
    reportedLatency = latencyReportedBy(*instance);
    buses = collectBusInfos(*instance);
}

bool PluginProbe::step()
{
    MessageThreadCheck::require("PluginProbe::step");
    // Calls after the last step do nothing and return true.
    if (stepsDone >= totalSteps)
        return true;

    const auto i = stepsDone++;
    const auto layoutSteps = static_cast<int>(catalogue.size());
    const auto matrixSteps = static_cast<int>(matrixFormats.size());
    const auto rateSteps = static_cast<int>(probeSampleRates().size());
    const auto blockSteps = static_cast<int>(probeBlockSizes().size());
    // With 5 layouts and 4 matrix rows: step 0 is basic info, 1 to 5 are layouts, 6 to 9 are
    // matrix rows, 10 to 22 are rates, 23 to 31 are block sizes, 32 re-prepares and 33 runs 64
    // bits.
    const auto firstRateStep = 1 + layoutSteps + matrixSteps;
    const auto firstBlockStep = firstRateStep + rateSteps;
    const auto reprepareStep = firstBlockStep + blockSteps;

    if (i == 0)
        startStep("basic info");
    else if (i < 1 + layoutSteps)
        probeLayout(i - 1);
    else if (i < firstRateStep)
        probeMatrixRow(i - 1 - layoutSteps);
    else if (i < firstBlockStep)
        runSampleRateStep(i - firstRateStep);
    else if (i < reprepareStep)
        runBlockSizeStep(i - firstBlockStep);
    else if (i == reprepareStep)
        testReprepare();
    else
        testDoublePrecision();

    // Runs once, on the call that finishes the last step.
    if (stepsDone >= totalSteps)
        buildNotes();

    return stepsDone >= totalSteps;
}

void PluginProbe::startStep(const juce::String& label)
{
    stepLabel = label;

    if (onStepStarted)
        onStepStarted(label);
}

void PluginProbe::probeLayout(int index)
{
    const auto& format = catalogue[static_cast<size_t>(index)];
    startStep("layout " + format.name);
    // The leading :: calls the free function rather than this member of the same name.
    layoutResults.push_back(::probeLayout(*instance, defaultLayout, format));
}

void PluginProbe::probeMatrixRow(int row)
{
    startStep("matrix " + matrixFormats[static_cast<size_t>(row)].name);
    matrix[static_cast<size_t>(row)] = ::probeMatrixRow(*instance, defaultLayout, matrixFormats, row);
}

void PluginProbe::runSampleRateStep(int index)
{
    const auto rate = probeSampleRates()[static_cast<size_t>(index)];
    startStep("sample rate " + plainNumber(rate));

    // The layout questions may have left the instance in another layout; the tests start from the default
    // one.
    if (index == 0)
        restoreDefaultLayout();

    rateResults.push_back(runProbeCase(rate, rateTestBlockSize));
}

void PluginProbe::runBlockSizeStep(int index)
{
    const auto blockSize = probeBlockSizes()[static_cast<size_t>(index)];
    startStep("block size " + juce::String(blockSize));
    auto result = runProbeCase(blockSizeTestRate, blockSize);
    // Block-size results are labelled with their size.
    result.value = blockSize;
    blockSizeResults.push_back(result);
}

ProbeResult PluginProbe::runProbeCase(double sampleRate, int blockSize)
{
    std::shared_ptr<juce::AudioPluginInstance> fresh;

    if (freshInstanceFactory)
    {
        writeLogLine("  creating a fresh instance for " + plainNumber(sampleRate) + " Hz / " +
                     juce::String(blockSize));
        fresh = freshInstanceFactory(sampleRate, blockSize);
    }

    // With no factory, or when it gives nothing, the case runs on the probed instance, reset to
    // its default layout.
    if (fresh == nullptr)
    {
        restoreDefaultLayout();
        return runNoiseTest(*instance, sampleRate, blockSize);
    }

    writeLogLine("  fresh instance created; running");
    auto result = runNoiseTest(*fresh, sampleRate, blockSize);
    result.onFresh = true;
    writeLogLine("  ran; releasing");
    // Each stage is logged, so a plug-in that hangs or crashes while releasing or being destroyed
    // shows where it stopped.
    fresh->releaseResources();
    writeLogLine("  released; destroying");
    fresh.reset();
    return result;
}

AnalysisOutputs PluginProbe::outputs() const
{
    const auto hasEnabledMain = [this](bool input)
    {
        return std::any_of(buses.begin(), buses.end(),
                           [input](const BusInfo& bus)
                           { return bus.isInput == input && bus.isMain && bus.enabled; });
    };

    // The input-to-output effect flag needs a non-instrument with an enabled main input bus and an
    // enabled main output bus.
    return {rateResults, blockSizeResults, !isInstrument && hasEnabledMain(true) && hasEnabledMain(false),
            rateTestBlockSize, blockSizeTestRate};
}

void PluginProbe::restoreDefaultLayout()
{
    // Releases every time, and sets the layout only when some bus differs from the default.
    instance->releaseResources();
    const auto current = instance->getBusesLayout();

    if (current.inputBuses != defaultLayout.inputBuses || current.outputBuses != defaultLayout.outputBuses)
        instance->setBusesLayout(defaultLayout);
}

void PluginProbe::testReprepare()
{
    startStep("re-prepare on the same instance");
    restoreDefaultLayout();
    reprepareRan = true;
    reprepareOk = true;
    juce::String sequence;
    juce::String firstFailure;

    // Rates on one instance, ending back at 48 kHz, so a state left broken by earlier rates shows
    // up at one that worked before.
    for (const auto rate : {48000.0, 96000.0, 44100.0, 48000.0})
    {
        const auto result = runNoiseTest(*instance, rate, rateTestBlockSize);

        if (sequence.isNotEmpty())
            sequence << " -> ";

        sequence << plainNumber(rate) << (result.ok ? " ok" : " FAILED");

        if (!result.ok)
        {
            reprepareOk = false;

            if (firstFailure.isEmpty())
                firstFailure = result.text;
        }
    }

    // For example, "48000 ok -> 96000 FAILED -> 44100 ok -> 48000 ok", then the first failure's
    // text after three spaces.
    reprepareText = reprepareOk ? sequence : sequence + "   " + firstFailure;
}

void PluginProbe::testDoublePrecision()
{
    startStep("64 bit processing");
    doubleTested = true;

    if (!instance->supportsDoublePrecisionProcessing())
    {
        // Counted as not OK, but buildNotes adds a note only when support was reported, so this
        // case gives no note.
        doubleOk = false;
        doubleText = "the plug-in does not report 64 bit support";
        return;
    }

    doubleOk = runDoublePrecisionTest(*instance);
    doubleText = doubleOk ? "64 bit processBlock works" : "64 bit processing gives invalid values";
}

void PluginProbe::buildNotes()
{
    // Leaves the instance in its default layout once probing ends.
    restoreDefaultLayout();

    const auto anyLayoutAccepted =
        std::any_of(layoutResults.begin(), layoutResults.end(),
                    [](const auto& r) { return r.inOutOk || r.inOnlyOk || r.outOnlyOk; });

    // Only the catalogue layouts count here, not the matrix rows.
    if (!anyLayoutAccepted)
        notes.add("No tested channel format was accepted (the plug-in may only accept its default layout).");

    const auto failed = [](const ProbeResult& r) { return !r.ok; };

    if (std::any_of(rateResults.begin(), rateResults.end(), failed))
        notes.add("Some sample rates gave invalid output.");

    if (std::any_of(blockSizeResults.begin(), blockSizeResults.end(), failed))
        notes.add("Some block sizes gave invalid output.");

    if (reprepareRan && !reprepareOk)
        notes.add(
            "After changing the sample rate on the same instance the output became invalid (the plug-in "
            "keeps a broken state). A fresh instance works if the sample-rate list above is OK.");

    if (reportedLatency > 0)
        notes.add("Reports a latency of " + juce::String(reportedLatency) + " samples.");

    if (reportsDoublePrecision && !doubleOk)
        notes.add("Reports 64 bit support, but 64 bit processing failed.");

    stepLabel = "done";
}
