#include "app/CommandLine.h"

namespace
{
// Options whose next argument is their value, so that the value is never taken for a plug-in path.
bool takesValue(const juce::String& option)
{
    static const juce::StringArray withValue{"--auto", "--lang", "--size",    "--tag",   "--driver",
                                             "--fmt",  "--out",  "--seconds", "--index", "--hang-limit"};
    return withValue.contains(option);
}

} // namespace

bool parseWindowSize(const juce::String& text, int& width, int& height)
{
    if (!text.containsChar('x'))
        return false;

    const int w = text.upToFirstOccurrenceOf("x", false, false).getIntValue();
    const int h = text.fromFirstOccurrenceOf("x", false, false).getIntValue();
    if (w < 1 || h < 1)
        return false;

    width = w;
    height = h;
    return true;
}

CommandLineOptions parseCommandLine(const juce::StringArray& arguments)
{
    CommandLineOptions options;
    options.automationRun = arguments.contains("--auto");

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];
        const bool hasNext = i + 1 < arguments.size();

        if (argument == "--lang" && hasNext && !options.hasLanguage)
        {
            options.hasLanguage = true;
            options.language = arguments[i + 1];
        }
        else if (argument == "--size" && hasNext && options.windowWidth == 0)
        {
            parseWindowSize(arguments[i + 1], options.windowWidth, options.windowHeight);
        }

        if (takesValue(argument))
        {
            ++i;
            continue;
        }

        if (!argument.startsWith("--") && options.pluginToOpen == juce::File())
            options.pluginToOpen = juce::File::getCurrentWorkingDirectory().getChildFile(argument);
    }
    return options;
}
