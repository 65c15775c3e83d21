/*
 * Turns the option table and the automation exit codes into two texts: the plain usage of --help,
 * wrapped to 100 columns with descriptions aligned at column 22, and troff fragments for the
 * manual page. Both walk the same three sections in the same order and pick rows from
 * programOptions() by scope, keeping table order within a section. A row whose scope no section
 * names, such as the internal ones, appears in neither text. The closing sentence about the
 * options a batch reads too comes from batchesReadToo and is shared by both.
 */
#include "app/HelpText.h"

#include "app/ProgramOptions.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr int helpWidth = 100;
// Labels are padded to this column so that descriptions line up; optionLines moves a label that
// leaves fewer than two spaces before it onto a line of its own.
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
        // A break happens only when the line already holds a word, so a single word longer than
        // the width is still printed, overrunning helpWidth instead of looping. Example: at column
        // 95 a 6-letter word needs 95 + 1 + 6 = 102 > 100 columns, so it starts a new line at
        // `indent`.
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
    // Every result ends in a newline, even for empty text, so callers can append it as whole
    // lines.
    return result + "\n";
}

juce::String optionLabel(const ProgramOption& option)
{
    // findProgramOption accepts -h for --help, so the label shows both spellings.
    juce::String label = juce::String(option.name) == "--help" ? "-h, --help" : option.name;
    if (option.valueName != nullptr)
        label << " " << option.valueName;
    return label;
}

// The option lists of --help and the manual page, in this order.
struct OptionSection
{
    const char* heading;
    std::vector<OptionScope> scopes;
};

const std::vector<OptionSection>& optionSections()
{
    static const std::vector<OptionSection> sections{
        {"Options of every run", {OptionScope::everyRun}},
        {"Options of automation runs", {OptionScope::automation, OptionScope::automationAndBatch}},
        {"Options of batches", {OptionScope::batch}},
    };
    return sections;
}

std::vector<ProgramOption> optionsOf(const OptionSection& section)
{
    std::vector<ProgramOption> options;
    for (const auto& option : programOptions())
        if (std::find(section.scopes.begin(), section.scopes.end(), option.scope) != section.scopes.end())
            options.push_back(option);
    return options;
}

// Closes the batches' list: the automation options a batch reads too, named after the batch's own.
juce::String batchesReadToo()
{
    juce::StringArray names;
    for (const auto& option : programOptions())
        if (option.scope == OptionScope::automationAndBatch)
            names.add(option.name);

    // The join takes the first size - 1 names and the last is appended after "and": names A, B, C
    // give "A, B and C".
    const auto last = names.size() - 1;
    return "Batches also read " + names.joinIntoString(", ", 0, last) + " and " + names[last] +
           " (see the automation runs) and hand them on to each of their runs.";
}

juce::String optionLines(const OptionSection& section)
{
    juce::String lines;

    for (const auto& option : optionsOf(section))
    {
        auto label = "  " + optionLabel(option);
        // Example: a 20-character label plus two spaces is exactly 22 and is padded on the same
        // line; a 21-character one gets its own line, and the description starts below it, already
        // indented to column 22.
        if (label.length() + 2 > descriptionColumn)
            lines << label << "\n" << juce::String::repeatedString(" ", descriptionColumn);
        else
            lines << label.paddedRight(' ', descriptionColumn);
        // The line is already filled to descriptionColumn, so wrapping starts counting there.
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
    // Only option names get minus signs; help text keeps its hyphens.
    return troffText(text).replace("-", "\\-");
}
} // namespace

juce::String versionText()
{
    return juce::String("Korvane ") + JUCE_APPLICATION_VERSION_STRING;
}

juce::String helpText(const juce::String& programName)
{
    // Indents the following usage lines by the width of "Usage: " so the program names line up
    // under the first one.
    const auto indent = juce::String::repeatedString(" ", juce::String("Usage: ").length());
    juce::String help;
    help
        << "Usage: " << programName << " [--lang en|ja] [--size WxH] [PLUGIN]\n"
        << indent << programName << " --auto PLUGIN [OPTION...]\n"
        << indent << programName << " --auto-all PATH... [OPTION...]\n"
        << indent << programName << " --merge-reports DIR... [--out DIR]\n"
        << indent << programName << " --help | --version\n\n"
        << wrapped(
               "Opens PLUGIN (a .vst3 file or bundle folder) in a window that shows what the plug-in reports "
               "about itself and how it really behaves. With --auto, examines PLUGIN without a user, writes "
               "report.txt and report.json and ends. With --auto-all, examines every plug-in of a "
               "collection, "
               "several at once, and writes summaries of them for CI.",
               0, 0);

    for (const auto& section : optionSections())
        help << "\n" << section.heading << ":\n" << optionLines(section);
    // The batch note is indented two spaces like the option labels; wrapped is told it starts at
    // column 2 so its line breaks allow for that indent.
    help << "  " << wrapped(batchesReadToo(), 2, 2) << "\nExit codes of an automation run:\n";

    for (const auto& exit : automationExitCodes())
        help << "  " << juce::String(exit.code).paddedRight(' ', 4) << wrapped(exit.meaning, 6, 6);

    help << "\n"
         << wrapped(
                "An unknown option, an option without its value or one that the run does not read ends an "
                "automation run or a batch with 2 before anything is opened; a window run warns about it on "
                "standard error and opens all the same.",
                0, 0);
    return help;
}

juce::String manualOptions()
{
    juce::String troff;

    for (const auto& section : optionSections())
    {
        troff << ".SS " << section.heading << "\n";

        for (const auto& option : optionsOf(section))
        {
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
    // .PP closes the last .TP list so the batch note is set as a plain paragraph.
    troff << ".PP\n" << troffText(batchesReadToo()) << "\n";
    return troff;
}

juce::String manualExitStatus()
{
    juce::String troff;

    for (const auto& exit : automationExitCodes())
        troff << ".TP\n.B " << exit.code << "\n" << troffText(exit.meaning) << "\n";

    return troff;
}
