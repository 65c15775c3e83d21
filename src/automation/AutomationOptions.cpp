/*
 * Turns the argument list into AutomationOptions and provides the two checks made before a run:
 * the analysis limit from the environment and whether the output folder takes files. A value is
 * the argument after an option's first exact match; only --seconds is checked strictly, and a bad
 * value goes into problem instead of stopping the parse.
 */
#include "automation/AutomationOptions.h"

#include <cmath>
#include <cstdlib>

namespace
{
// The value after the first exact match of `option`, or nothing when the option is missing or last.
bool findValue(const juce::StringArray& arguments, const char* option, juce::String& value)
{
    // For example, "--out" as the last argument gives false, and the default folder is kept.
    const int index = arguments.indexOf(option);
    if (index < 0 || index + 1 >= arguments.size())
        return false;
    value = arguments[index + 1];
    return true;
}

bool isNumber(const juce::String& text)
{
    // Surrounding spaces are trimmed; blank text is no number.
    const auto utf8 = text.trim().toStdString();
    if (utf8.empty())
        return false;
    char* end = nullptr;
    const double number = std::strtod(utf8.c_str(), &end);
    // The whole text must be consumed: "6" passes, "6s" stops at 's' and fails; "inf" and "nan"
    // parse but fail isfinite.
    return end != nullptr && *end == '\0' && std::isfinite(number);
}
} // namespace

AutomationOptions parseAutomationOptions(const juce::StringArray& arguments, const juce::File& workingFolder)
{
    AutomationOptions options;
    juce::String value;

    // An empty value leaves targetFile empty, and openStep then finds no file to read.
    if (findValue(arguments, "--auto", value) && value.isNotEmpty())
        options.targetFile = workingFolder.getChildFile(value);

    // An absolute path is kept as it is; a relative one is taken from workingFolder.
    options.outFolder = workingFolder.getChildFile(findValue(arguments, "--out", value) ? value : "auto_out");

    if (findValue(arguments, "--tag", value))
        options.tag = value;
    if (findValue(arguments, "--driver", value))
        options.driverName = value;
    if (findValue(arguments, "--fmt", value))
        options.inChannelsWanted = value.getIntValue();
    if (findValue(arguments, "--index", value))
        options.pluginIndex = value.getIntValue();

    if (findValue(arguments, "--seconds", value))
    {
        // The value is kept even when rejected; problem stops the run in startStep before it is
        // used.
        options.seconds = value.getDoubleValue();
        // Read leniently, "abc" would silently become a run without an audio test.
        if (!isNumber(value) || value.getDoubleValue() < 0.0)
            options.problem = "--seconds needs a number of seconds of at least 0, not \"" + value + "\"";
    }

    options.openEditorWanted = arguments.contains("--openvst");
    options.failOnFaults = arguments.contains("--fail-on-faults");
    options.screenshotsWanted = !arguments.contains("--no-screenshots");
    return options;
}

double analysisLimitSecondsFromEnvironment()
{
    const char* value = std::getenv("KORVANE_TEST_ANALYSIS_LIMIT");
    // Unset or not a number gives the default 180.
    if (value == nullptr || !isNumber(value))
        return 180.0;
    const double seconds = juce::String(value).getDoubleValue();
    // Zero or a negative number also gives 180, so "0" cannot switch the limit off.
    return seconds > 0.0 ? seconds : 180.0;
}

juce::String prepareOutFolder(const juce::File& folder)
{
    if (folder.existsAsFile())
        return "the output folder is a file: " + folder.getFullPathName();

    // createDirectory makes missing parent folders too.
    if (!folder.isDirectory() && folder.createDirectory().failed())
        return "cannot create the output folder: " + folder.getFullPathName();

    // A folder may exist and still refuse new files (permissions, a read-only file system).
    const auto probe = folder.getNonexistentChildFile(".korvane_write_check", ".tmp", false);
    // A probe file with a name no other file has is written and then removed, since an existing
    // folder can still refuse writes.
    if (!probe.replaceWithText("x"))
        return "cannot write in the output folder: " + folder.getFullPathName();
    probe.deleteFile();
    return {};
}

bool needsWindow(const AutomationOptions& options)
{
    // The editor is a window of its own, so it needs a display even without screenshots.
    return options.screenshotsWanted || options.openEditorWanted;
}
