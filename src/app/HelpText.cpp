#include "app/HelpText.h"

#include "app/ProgramOptions.h"

namespace
{
constexpr int helpWidth = 100;
constexpr int descriptionColumn = 22;

// `text` broken into lines of at most helpWidth columns, every line but the first indented to `indent`; the
// first line starts at column `firstColumn`.
juce::String wrapped(const juce::String& text, int firstColumn, int indent)
{
    juce::String result;
    int column = firstColumn;
    bool lineIsEmpty = true;

    for (const auto& word : juce::StringArray::fromTokens(text, " ", ""))
    {
        if (!lineIsEmpty && column + 1 + word.length() > helpWidth)
        {
            result << "\n" << juce::String::repeatedString(" ", indent);
            column = indent;
            lineIsEmpty = true;
        }
        if (!lineIsEmpty)
        {
            result << " ";
            ++column;
        }
        result << word;
        column += word.length();
        lineIsEmpty = false;
    }
    return result + "\n";
}

juce::String optionLabel(const ProgramOption& option)
{
    juce::String label = juce::String(option.name) == "--help" ? "-h, --help" : option.name;
    if (option.valueName != nullptr)
        label << " " << option.valueName;
    return label;
}

juce::String optionLines(OptionScope scope)
{
    juce::String lines;

    for (const auto& option : programOptions())
    {
        if (option.scope != scope)
            continue;

        auto label = "  " + optionLabel(option);
        if (label.length() + 2 > descriptionColumn)
            lines << label << "\n" << juce::String::repeatedString(" ", descriptionColumn);
        else
            lines << label.paddedRight(' ', descriptionColumn);
        lines << wrapped(option.help, descriptionColumn, descriptionColumn);
    }
    return lines;
}

// troff treats a backslash as an escape and "-" as a hyphen; option names need real minus signs.
juce::String troffText(const juce::String& text)
{
    return text.replace("\\", "\\e");
}

juce::String troffOptionName(const juce::String& text)
{
    return troffText(text).replace("-", "\\-");
}
} // namespace

juce::String versionText()
{
    return juce::String("Korvane ") + JUCE_APPLICATION_VERSION_STRING;
}

juce::String helpText(const juce::String& programName)
{
    const auto indent = juce::String::repeatedString(" ", juce::String("Usage: ").length());
    juce::String help;
    help
        << "Usage: " << programName << " [--lang en|ja] [--size WxH] [PLUGIN]\n"
        << indent << programName << " --auto PLUGIN [OPTION...]\n"
        << indent << programName << " --help | --version\n\n"
        << wrapped(
               "Opens PLUGIN (a .vst3 file or bundle folder) in a window that shows what the plug-in reports "
               "about itself and how it really behaves. With --auto, examines PLUGIN without a user, writes "
               "report.txt and report.json and ends.",
               0, 0)
        << "\nOptions of every run:\n"
        << optionLines(OptionScope::everyRun) << "\nOptions of automation runs:\n"
        << optionLines(OptionScope::automation) << "\nExit codes of an automation run:\n";

    for (const auto& exit : automationExitCodes())
        help << "  " << juce::String(exit.code).paddedRight(' ', 4) << wrapped(exit.meaning, 6, 6);

    help << "\n"
         << wrapped(
                "An unknown option or an option without its value ends an automation run with 2 before "
                "anything is opened; a window run warns about it on standard error and opens all the same.",
                0, 0);
    return help;
}

juce::String manualOptions()
{
    juce::String troff;

    for (const auto& [scope, heading] : {std::pair(OptionScope::everyRun, "Options of every run"),
                                         std::pair(OptionScope::automation, "Options of automation runs")})
    {
        troff << ".SS " << heading << "\n";

        for (const auto& option : programOptions())
        {
            if (option.scope != scope)
                continue;

            troff << ".TP\n";
            const auto name =
                troffOptionName(juce::String(option.name) == "--help" ? "-h, --help" : option.name);
            if (option.valueName != nullptr)
                troff << ".BI \"" << name << " \" " << troffText(option.valueName) << "\n";
            else
                troff << ".B " << name << "\n";
            troff << troffText(option.help) << "\n";
        }
    }
    return troff;
}

juce::String manualExitStatus()
{
    juce::String troff;

    for (const auto& exit : automationExitCodes())
        troff << ".TP\n.B " << exit.code << "\n" << troffText(exit.meaning) << "\n";

    return troff;
}
