/*
 * Runs the plug-in read in a child copy of the program and turns the child's exit and stdout into
 * a PluginFileReading. The parent side starts the child with the describe option. The child side,
 * entered through runPluginFileDescriber, prints the descriptions as XML after a marker line and
 * exits.
 */
#include "selection/PluginFileReader.h"

#include "look/LanguageTable.h"
#include "platform/ChildProgram.h"
#include "platform/PluginModuleFile.h"
#include "platform/ProcessExit.h"

#include <iostream>
#include <unistd.h>

namespace
{
// Plug-ins may print to stdout while they are read; the answer is what follows this line.
constexpr const char* answerMarker = "--- korvane plug-in descriptions ---";
} // namespace

PluginFileReading readPluginFile(const juce::File& file, int timeoutMs, const juce::File& program)
{
    juce::StringArray command;
    command.add(program.getFullPathName());
    command.add(describeOption);
    command.add(file.getFullPathName());
    ChildProgram child(command, STDOUT_FILENO);
    juce::String output;
    // An empty result means the child did not end within timeoutMs, which is reported as hung.
    const auto ending = child.waitForEnd(timeoutMs, output);

    PluginFileReading reading;
    if (!ending.has_value())
    {
        reading.outcome = PluginFileReading::hung;
        return reading;
    }

    // Anything printed before the marker is dropped; output with no marker leaves nothing to
    // parse, so it counts as a crash.
    const auto answer = output.fromFirstOccurrenceOf(answerMarker, false, false);
    const auto list = juce::parseXML(answer);
    if (ending->bySignal || ending->code != 0 || list == nullptr)
    {
        reading.outcome = PluginFileReading::crashed;
        return reading;
    }

    // Children that fail to load as descriptions are skipped; an empty list still gives described,
    // with nothing found.
    for (auto* element : list->getChildIterator())
    {
        juce::PluginDescription description;
        if (description.loadFromXml(*element))
            reading.found.push_back(description);
    }
    return reading;
}

void runPluginFileDescriber(const juce::String& path)
{
    // A plug-in that crashes here must end this child at once, so that the program can tell the user.
    endProcessOnCrash();
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::OwnedArray<juce::PluginDescription> found;
    juce::VST3PluginFormat().findAllTypesForFile(found, pluginModulePath(juce::File(path)));

    juce::XmlElement list("PLUGINS");
    for (auto* description : found)
        list.addChildElement(description->createXml().release());

    // Flushed because the process ends straight after, with no normal return from main.
    std::cout << answerMarker << "\n" << list.toString().toStdString() << std::flush;
    exitProcessNow(0);
}

juce::String pluginFileReadingWarning(const PluginFileReading& reading, const juce::File& file)
{
    switch (reading.outcome)
    {
    case PluginFileReading::crashed:
        return tr("The plug-in crashed while it was being read:") + " " + file.getFullPathName();
    case PluginFileReading::hung:
        return tr("The plug-in did not answer while it was being read:") + " " + file.getFullPathName();
    case PluginFileReading::described:
        break;
    }
    // A described file with nothing found still warns; only a non-empty reading gives the empty
    // text.
    return reading.found.empty() ? tr("No VST3 plug-in was found in:") + "\n" + file.getFullPathName()
                                 : juce::String();
}
