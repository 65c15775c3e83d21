/*
 * Reads the argument list through the option table with one shared tokeniser: parseCommandLine
 * takes the start-up settings, checkCommandLine collects problems, and batchCommandLine splits a
 * batch's options from its paths. Because tokenise pairs every known option that takes a value
 * with the argument after it, all three readers split the arguments alike. answerBeforeStart runs
 * the check before anything else and ends the program for help, version or an automation run with
 * problems; unknown options get a suggestion from nearestOption's edit distance.
 */
#include "app/CommandLine.h"

#include "app/HelpText.h"
#include "app/ProgramOptions.h"
#include "automation/AutomationSupervisor.h"
#include "platform/ExitCodes.h"

#include <limits>
#include <vector>

namespace
{
// One argument as the option table reads it.
struct Token
{
    juce::String text;
    const ProgramOption* option = nullptr; // nullptr: a plain argument or an unknown option
    bool looksLikeOption = false;
    // Set for a known option that takes a value when none follows or the next argument cannot be
    // one.
    bool valueMissing = false;
    juce::String value;
};

bool looksLikeOption(const juce::String& argument)
{
    // A lone "-" is longer than nothing but not than one character, so it counts as a plain
    // argument.
    return argument.length() > 1 && argument.startsWithChar('-');
}

// A value never starts with "--": the option after a forgotten value would otherwise be taken for it, and
// a mistyped switch after a forgotten value would vanish without a word.
bool canBeValue(const juce::String& argument)
{
    // "-h" is refused too, so "--size -h" still asks for help; a single-dash argument such as "-1"
    // is taken as a value.
    return !argument.startsWith("--") && argument != "-h";
}

std::vector<Token> tokenise(const juce::StringArray& arguments)
{
    std::vector<Token> tokens;

    for (int i = 0; i < arguments.size(); ++i)
    {
        Token token;
        token.text = arguments[i];
        token.looksLikeOption = looksLikeOption(token.text);
        token.option = token.looksLikeOption ? findProgramOption(token.text) : nullptr;

        if (token.option != nullptr && token.option->valueName != nullptr)
        {
            // i is advanced past the value so it is not read again as its own token; when the
            // value is missing, the next argument is read as a token normally.
            if (i + 1 < arguments.size() && canBeValue(arguments[i + 1]))
                token.value = arguments[++i];
            else
                token.valueMissing = true;
        }
        tokens.push_back(token);
    }
    return tokens;
}

// Levenshtein distance kept in one row: row[j] is the distance between a's first i characters and
// b's first j, and diagonal holds the previous row's value at j - 1. "--sise" against "--size"
// gives 1.
int editDistance(const juce::String& a, const juce::String& b)
{
    std::vector<int> row((size_t)b.length() + 1);
    for (size_t j = 0; j < row.size(); ++j)
        row[j] = (int)j;

    for (int i = 1; i <= a.length(); ++i)
    {
        int diagonal = row[0];
        row[0] = i;
        for (int j = 1; j <= b.length(); ++j)
        {
            const int above = row[(size_t)j];
            const int replace = diagonal + (a[i - 1] == b[j - 1] ? 0 : 1);
            row[(size_t)j] = juce::jmin(replace, above + 1, row[(size_t)j - 1] + 1);
            diagonal = above;
        }
    }
    return row.back();
}

juce::String unknownOptionMessage(const juce::String& argument)
{
    // "--seconds=2" names a known option in a spelling this program does not read.
    const auto beforeEquals = argument.upToFirstOccurrenceOf("=", false, false);
    // For "--seconds=2", when "--seconds" is known, the message reads "write the value after a
    // space: --seconds 2".
    if (argument.containsChar('=') && findProgramOption(beforeEquals) != nullptr)
        return "unknown option \"" + argument + "\"; write the value after a space: " + beforeEquals + " " +
               argument.fromFirstOccurrenceOf("=", false, false);

    const auto nearest = nearestOption(argument);
    return "unknown option \"" + argument + "\"" +
           (nearest.isNotEmpty() ? "; did you mean \"" + nearest + "\"?" : juce::String());
}

// Why the kind of run `check` found does not read `option`, or "" when it does.
juce::String misplacedOption(const ProgramOption& option, const CommandLineCheck& check)
{
    // Help and version end any run before other options are read, so they are never misplaced.
    const auto endsEveryRun =
        &option == findProgramOption("--help") || &option == findProgramOption("--version");
    if (option.scope == OptionScope::internal || endsEveryRun)
        return {};
    // Inside a batch only what batchReads accepts is allowed, whatever the option's scope.
    if (check.batchRun)
        return batchReads(option) ? "" : "is not read by batches (--auto-all, --merge-reports)";
    if (option.scope == OptionScope::batch)
        return "belongs to batches (--auto-all, --merge-reports)";
    if (option.scope != OptionScope::everyRun && !check.automationRun)
        return "belongs to automation runs (--auto)";
    return {};
}
} // namespace

bool parseWindowSize(const juce::String& text, int& width, int& height)
{
    if (!text.containsChar('x'))
        return false;

    // getIntValue reads the leading digits, so "800x600" gives 800 and 600, while "800x" or "x600"
    // yield 0 and fail.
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

    for (const auto& token : tokenise(arguments))
    {
        if (token.option == nullptr)
        {
            // Only the first plain argument is kept, made absolute against the working directory;
            // unknown options are skipped here, as checkCommandLine reports them.
            if (!token.looksLikeOption && options.pluginToOpen == juce::File())
                options.pluginToOpen = juce::File::getCurrentWorkingDirectory().getChildFile(token.text);
            continue;
        }

        // Set before the missing-value test, so "--auto" without its value still makes an
        // automation run.
        options.automationRun = options.automationRun || token.option->startsAutomation;
        if (token.valueMissing)
            continue;

        // The first --lang wins; --size applies only while no earlier one parsed, so an unreadable
        // size lets a later one take effect; the last --crash-marker wins.
        if (token.text == "--lang" && !options.hasLanguage)
        {
            options.hasLanguage = true;
            options.language = token.value;
        }
        else if (token.text == crashMarkerOption)
        {
            options.crashMarker = juce::File::getCurrentWorkingDirectory().getChildFile(token.value);
        }
        else if (token.text == "--size" && options.windowWidth == 0)
        {
            parseWindowSize(token.value, options.windowWidth, options.windowHeight);
        }
    }
    return options;
}

CommandLineCheck checkCommandLine(const juce::StringArray& arguments)
{
    CommandLineCheck check;
    const auto tokens = tokenise(arguments);

    // The run-kind flags are gathered over all tokens first, because misplacedOption judges every
    // option by them wherever they stand.
    for (const auto& token : tokens)
        if (token.option != nullptr)
        {
            check.automationRun = check.automationRun || token.option->startsAutomation;
            check.batchRun = check.batchRun ||
                             (token.option->startsAutomation && token.option->scope == OptionScope::batch);
            check.helpWanted = check.helpWanted || token.option == findProgramOption("--help");
            check.versionWanted = check.versionWanted || token.option == findProgramOption("--version");
        }

    for (const auto& token : tokens)
    {
        // Each token yields at most one problem, tested in this order.
        if (token.looksLikeOption && token.option == nullptr)
            check.problems.add(unknownOptionMessage(token.text));
        else if (token.valueMissing)
            check.problems.add("\"" + token.text + "\" needs a value (" + token.option->valueName + ")");
        else if (const auto misplaced = token.option != nullptr ? misplacedOption(*token.option, check) : "";
                 misplaced.isNotEmpty())
            check.problems.add("\"" + token.text + "\" " + misplaced);
    }
    return check;
}

juce::String nearestOption(const juce::String& unknown)
{
    // Leading dashes, anything after '=' and case are dropped before "--" is put back:
    // "-Seconds=2" becomes "--seconds".
    const auto typed =
        "--" + unknown.trimCharactersAtStart("-").upToFirstOccurrenceOf("=", false, false).toLowerCase();
    juce::String nearest, onlyPrefixed;
    int nearestDistance = std::numeric_limits<int>::max();
    int prefixed = 0;

    for (const auto& option : programOptions())
    {
        if (option.scope == OptionScope::internal)
            continue;

        const juce::String name(option.name);
        if (const int distance = editDistance(typed, name); distance < nearestDistance)
        {
            nearestDistance = distance;
            nearest = name;
        }
        // Prefixes count only beyond three characters, so "--s" matches nothing this way but
        // "--se" can.
        if (typed.length() > 3 && name.startsWith(typed))
        {
            ++prefixed;
            onlyPrefixed = name;
        }
    }

    // A name cut short is the likelier slip; then about one wrong letter in three, more is a different word.
    if (prefixed == 1)
        return onlyPrefixed;
    // The allowed distance is a third of the letters after "--", at least 1: "--sise" (6
    // characters) allows 1, a 9-character word allows 2.
    return nearestDistance <= juce::jmax(1, (typed.length() - 2) / 3) ? nearest : juce::String();
}

BatchCommandLine batchCommandLine(const juce::StringArray& arguments)
{
    BatchCommandLine commandLine;

    for (const auto& token : tokenise(arguments))
    {
        // Unknown options are dropped; a known option with a missing value keeps an empty value.
        if (token.option != nullptr)
            commandLine.options.push_back({token.text, token.value});
        else if (!token.looksLikeOption)
            commandLine.paths.add(token.text);
    }
    return commandLine;
}

std::optional<int> answerBeforeStart(const juce::StringArray& arguments, const juce::String& programName,
                                     std::ostream& out, std::ostream& err)
{
    const auto check = checkCommandLine(arguments);

    // Help is answered before version, and both before any problem is printed.
    if (check.helpWanted)
    {
        out << helpText(programName);
        return 0;
    }
    if (check.versionWanted)
    {
        out << versionText() << "\n";
        return 0;
    }

    for (const auto& problem : check.problems)
        err << "Korvane: " << problem << (check.automationRun ? "" : " (ignored)") << "\n";

    if (check.automationRun && !check.problems.isEmpty())
    {
        err << "Korvane: " << programName << " --help lists the options\n";
        return ExitCode::couldNotOpen;
    }
    return std::nullopt;
}
