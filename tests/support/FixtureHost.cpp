/*
 * Loads the build's fixture plug-ins through a format manager holding only JUCE's VST3 format, and
 * reads back the lifecycle record they write. The constructor points the fixtures' log variable at
 * a temporary file, so every instance created later writes there. events() re-reads and parses
 * that file on each call, so a test sees the lines written up to that moment.
 */
#include "support/FixtureHost.h"

#include "platform/PluginModuleFile.h"

#include "FixtureLog.h"

namespace
{
// Fields are separated by spaces: time, pid, thread id, fixture, instance and event, then
// key=value pairs. With fewer than six fields only the line is kept. For example, "5.0 7 8 Gain 1
// created rate=48000" gives the fields rate=48000.
FixtureEvent parseEvent(const juce::String& line)
{
    FixtureEvent parsed;
    parsed.line = line;
    const auto fields = juce::StringArray::fromTokens(line, " ", "");

    if (fields.size() < 6)
        return parsed;

    parsed.timeMs = fields[0].getDoubleValue();
    parsed.pid = fields[1].getIntValue();
    parsed.tid = fields[2].getIntValue();
    parsed.fixture = fields[3];
    parsed.instance = fields[4].getIntValue();
    parsed.event = fields[5];

    for (int i = 6; i < fields.size(); ++i)
        parsed.fields.set(fields[i].upToFirstOccurrenceOf("=", false, false),
                          fields[i].fromFirstOccurrenceOf("=", false, false));

    return parsed;
}
} // namespace

FixtureHost::FixtureHost() : record(juce::File::createTempFile("fixture-record"))
{
    formatManager.addFormat(new juce::VST3PluginFormat());

    environment.set(FixtureLog::environmentVariable, record.getFullPathName());
}

FixtureHost::~FixtureHost()
{
    // The environment member is destroyed after this body, and it restores the log variable.
    record.deleteFile();
}

juce::File FixtureHost::bundle(const juce::String& name)
{
    const auto file = juce::File(KORVANE_FIXTURE_DIR).getChildFile("Fixture" + name + ".vst3");
    // Falls back to the crash-fixture folder without checking that the bundle exists there.
    return file.exists() ? file : juce::File(KORVANE_CRASH_FIXTURE_DIR).getChildFile(file.getFileName());
}

std::vector<juce::PluginDescription> FixtureHost::describe(const juce::String& name)
{
    return describeFile(bundle(name));
}

std::vector<juce::PluginDescription> FixtureHost::describeFile(const juce::File& file)
{
    juce::OwnedArray<juce::PluginDescription> found;

    for (auto* format : formatManager.getFormats())
        format->findAllTypesForFile(found, pluginModulePath(file));

    std::vector<juce::PluginDescription> descriptions;

    for (auto* description : found)
        descriptions.push_back(*description);

    return descriptions;
}

std::unique_ptr<juce::AudioPluginInstance>
FixtureHost::load(const juce::String& name, const juce::String& pluginName, juce::String* error)
{
    juce::String message =
        "no plug-in named " + (pluginName.isEmpty() ? name : pluginName) + " in the bundle";

    for (const auto& description : describe(name))
    {
        if (pluginName.isNotEmpty() && description.name != pluginName)
            continue;

        // Cleared so that error carries only the format's message, which is empty on success. Only
        // this first matching description is ever tried.
        message = {};
        auto instance = formatManager.createPluginInstance(description, 48000.0, 512, message);

        if (error != nullptr)
            *error = message;

        return instance;
    }

    if (error != nullptr)
        *error = message;

    return nullptr;
}

std::vector<FixtureEvent> FixtureHost::events() const
{
    juce::StringArray lines;
    // Loaded afresh on each call; blank lines are dropped, so the parsed events follow file order.
    lines.addLines(record.loadFileAsString());
    lines.removeEmptyStrings();

    std::vector<FixtureEvent> parsed;

    for (const auto& line : lines)
        parsed.push_back(parseEvent(line));

    return parsed;
}

std::vector<FixtureEvent> FixtureHost::events(const juce::String& event) const
{
    std::vector<FixtureEvent> matching;

    for (auto& parsed : events())
        if (parsed.event == event)
            matching.push_back(parsed);

    return matching;
}
