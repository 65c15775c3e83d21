/*
 * Plays a lone plug-in instance in a child copy of the program and brings its recording back
 * through the child's stdout. The parent side, ChildRun, writes the description to a temporary XML
 * file and starts the child with the option, the file path, the seed and the block count. It then
 * gathers all the text the child prints until the child ends. The child side, runAlonePlayer,
 * reads the description from that file, plays noise through a CheckRun and prints the marker line
 * followed by the samples as base64, so text the plug-in prints earlier is skipped.
 */
#include "session/NewProcessPlayer.h"

#include "analysis/CheckRun.h"
#include "platform/ChildProgram.h"
#include "platform/ProcessExit.h"
#include "session/LoadConstants.h"

#include <iostream>
#include <unistd.h>

namespace
{
// Plug-ins may print to stdout while they play; the recording is the line after this one.
constexpr const char* recordingMarker = "--- korvane lone instance recording ---";

class ChildRun : public NewProcessRun
{
public:
    ChildRun(const juce::PluginDescription& description, juce::int64 seed, int blocks,
             const juce::File& program)
    {
        // If createXml gives nothing, the file is never written; the child then fails to parse it
        // and exits with code 2, which wait turns into an empty output.
        if (auto xml = description.createXml())
            descriptionFile.getFile().replaceWithText(xml->toString());

        // The description file has to exist for as long as the child may read it, which holds
        // because descriptionFile is a member and lives as long as this run.
        child = std::make_unique<ChildProgram>(juce::StringArray{program.getFullPathName(), playAloneOption,
                                                                 descriptionFile.getFile().getFullPathName(),
                                                                 juce::String(seed), juce::String(blocks)},
                                               STDOUT_FILENO);
    }

    bool started() const { return child->hasStarted(); }

    // Returns false while the child still runs, after appending what arrived within timeoutMs.
    // Once the child has ended it returns true, and output is filled only for an exit with code 0,
    // not by a signal, whose text after the marker decodes as base64; otherwise output is left as
    // it was.
    bool wait(int timeoutMs, std::vector<float>& output) override
    {
        received << child->readOutput(timeoutMs);
        const auto ending = child->ending();

        if (!ending.has_value())
            return false;

        // What the child wrote just before it ended is still in the pipe.
        for (auto rest = child->readOutput(0); rest.isNotEmpty(); rest = child->readOutput(0))
            received << rest;

        juce::MemoryBlock samples;
        // Everything up to and including the marker is dropped, and trim removes the newline the
        // child prints after the base64 text.
        const auto encoded = received.fromFirstOccurrenceOf(recordingMarker, false, false).trim();

        if (!ending->bySignal && ending->code == 0 && samples.fromBase64Encoding(encoded))
        {
            const auto* first = static_cast<const float*>(samples.getData());
            // The byte count is divided by sizeof(float), so with 4-byte floats, 2048 decoded
            // bytes give 512 samples.
            output.assign(first, first + samples.getSize() / sizeof(float));
        }

        return true;
    }

private:
    juce::TemporaryFile descriptionFile{".xml"};
    std::unique_ptr<ChildProgram> child;
    juce::String received;
};
} // namespace

std::unique_ptr<NewProcessRun> playAloneInNewProcess(const juce::PluginDescription& description,
                                                     juce::int64 seed, int blocks, const juce::File& program)
{
    auto run = std::make_unique<ChildRun>(description, seed, blocks, program);
    // When the child cannot start, the run and its temporary file are destroyed here and the
    // caller gets nullptr.
    return run->started() ? std::move(run) : nullptr;
}

void runAlonePlayer(const juce::String& descriptionFile, juce::int64 seed, int blocks)
{
    // A plug-in that crashes here ends this child at once; the check waiting for it learns so.
    endProcessOnCrash();
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::PluginDescription description;
    const auto xml = juce::parseXML(juce::File(descriptionFile));

    if (xml == nullptr || !description.loadFromXml(*xml))
        exitProcessNow(2);

    juce::AudioPluginFormatManager formats;
    formats.addFormat(new juce::VST3PluginFormat());
    juce::String error;
    auto instance = formats.createPluginInstance(description, loadSampleRate, loadBlockSize, error);

    if (instance == nullptr)
        exitProcessNow(3);

    CheckRun run(*instance, true);
    run.processBlocks(noiseInput(0.1f, seed), blocks);
    const auto& recording = run.recording();
    // The samples go out as raw bytes in this machine's float layout, the same layout the parent
    // reads them back in.
    const juce::MemoryBlock samples(recording.data(), recording.size() * sizeof(float));

    std::cout << recordingMarker << "\n" << samples.toBase64Encoding().toStdString() << "\n" << std::flush;
    exitProcessNow(0);
}
