/*
 * Checks the command-line handling that runs before the program starts, the option suggestions,
 * and the help text and manual page built from the option table. `answerBeforeStart` takes the
 * arguments and two output streams. It returns an exit code when the program must stop there, and
 * an empty optional when it goes on. Each option in `programOptions()` carries a scope. The tests
 * use that scope to decide which help section, manual section and batch list must name the option,
 * so a new option only needs the right scope to be checked everywhere.
 */
#include "app/CommandLine.h"
#include "app/HelpText.h"
#include "app/ProgramOptions.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>

namespace
{
// Splits at every space with no quote characters, so no test argument can hold a space.
juce::StringArray argumentsOf(const char* text)
{
    return juce::StringArray::fromTokens(text, " ", "");
}

// The whole answer to one command line: an empty `exitCode` means the program would go on to
// start.
struct Answer
{
    std::optional<int> exitCode;
    juce::String out, err;
};

// Both streams are captured in full. `"korvane"` is the program name handed in, which is why the
// usage line reads `Usage: korvane ...`.
Answer answer(const char* arguments)
{
    std::ostringstream out, err;
    const auto exitCode = answerBeforeStart(argumentsOf(arguments), "korvane", out, err);
    return {exitCode, juce::String(out.str()), juce::String(err.str())};
}

// Each case names the expected exit code and a fragment that standard output and standard error
// must each contain.
TEST(ProgramOptions, CommandLinesAreAnsweredBeforeTheProgramStarts)
{
    struct Case
    {
        const char* arguments;
        std::optional<int> exitCode;
        const char* out; // a part of standard output, "" for none at all
        const char* err; // a part of standard error, "" for none at all
    };
    // Exit 0 for help and version, 2 for rejected automation or batch lines, and none for window
    // runs, which only warn. Values may begin with a dash, as in `--tag -x` or `--index -1`, while
    // `-x` standing alone as an option is unknown.
    const Case cases[] = {
        // Help and version, also among other options and mistakes: they never start anything.
        {"--help", 0, "Options of automation runs:", ""},
        {"-h", 0, "Usage: korvane [--lang en|ja] [--size WxH] [PLUGIN]", ""},
        {"--auto /tmp/A.vst3 --bogus --help --out", 0, "--fail-on-faults", ""},
        {"--version", 0, "Korvane " JUCE_APPLICATION_VERSION_STRING "\n", ""},
        {"--lang ja --version /tmp/A.vst3", 0, "Korvane " JUCE_APPLICATION_VERSION_STRING, ""},

        // Automation runs stop at the first look: exit 2, the option named, the nearest one suggested.
        {"--auto /tmp/A.vst3 --fail-on-fault", 2, "",
         "unknown option \"--fail-on-fault\"; did you mean \"--fail-on-faults\"?"},
        {"--auto /tmp/A.vst3 --bogus", 2, "", "unknown option \"--bogus\"\n"},
        {"--auto /tmp/A.vst3 --out", 2, "", "\"--out\" needs a value (DIR)"},
        {"--auto", 2, "", "\"--auto\" needs a value (PLUGIN)"},
        {"--auto /tmp/A.vst3 --tag --fail-on-faults", 2, "", "\"--tag\" needs a value (T)"},
        {"--auto /tmp/A.vst3 --seconds=2", 2, "", "write the value after a space: --seconds 2"},
        {"--auto /tmp/A.vst3 -x", 2, "", "unknown option \"-x\""},
        {"--auto /tmp/A.vst3 --bogus", 2, "", "korvane --help lists the options"},

        // Window runs warn and go on.
        {"--bogus", std::nullopt, "", "Korvane: unknown option \"--bogus\" (ignored)"},
        {"--lang", std::nullopt, "", "\"--lang\" needs a value (en|ja) (ignored)"},
        {"--sise 800x600", std::nullopt, "", "did you mean \"--size\"?"},
        {"--out /tmp/x /tmp/A.vst3", std::nullopt, "", "\"--out\" belongs to automation runs (--auto)"},
        {"--jobs 2 /tmp/A.vst3", std::nullopt, "",
         "\"--jobs\" belongs to batches (--auto-all, --merge-reports)"},

        // Batches are checked by the same table: they read their own options and those they hand on.
        {"--auto-all /tmp/c --no-screenshot", 2, "", "did you mean \"--no-screenshots\"?"},
        {"--auto-all /tmp/c --out", 2, "", "\"--out\" needs a value (DIR)"},
        {"--auto-all /tmp/c --shard --jobs 2", 2, "", "\"--shard\" needs a value (K/N)"},
        {"--auto-all /tmp/c --tag x", 2, "",
         "\"--tag\" is not read by batches (--auto-all, --merge-reports)"},
        {"--merge-reports /tmp/s --lang ja", 2, "", "\"--lang\" is not read by batches"},
        {"--auto /tmp/A.vst3 --shard 1/2", 2, "", "\"--shard\" belongs to batches"},
        {"--auto-all /tmp/c --help", 0, "Options of batches:", ""},

        // Well-formed command lines pass without a word; values may look like anything but an option.
        {"", std::nullopt, "", ""},
        {"--lang ja --size 1000x700 /tmp/A.vst3", std::nullopt, "", ""},
        {"--auto /tmp/A.vst3 --out /tmp/o --tag -x --seconds 0 --index 1 --driver jack --fmt 2 --openvst "
         "--fail-on-faults --hang-limit 30 --lang ja --size 800x600",
         std::nullopt, "", ""},
        {"--supervised --auto /tmp/A.vst3 --index -1", std::nullopt, "", ""},
        {"--auto-all /tmp/c d --out o --jobs 3 --shard 2/4 --seconds 0 --driver jack --hang-limit 5 "
         "--no-screenshots --fail-on-faults",
         std::nullopt, "", ""},
        {"--merge-reports s1 s2 --out m", std::nullopt, "", ""},
    };

    // `SCOPED_TRACE` puts the command line into any failure message, since all cases share the
    // same expectations.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.arguments);
        const auto result = answer(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode);
        // An empty fragment demands an empty stream, because every string contains `""` and a
        // `contains` check would always pass.
        if (*c.out == '\0')
            EXPECT_EQ(result.out, "");
        else
            EXPECT_TRUE(result.out.contains(c.out)) << result.out;
        if (*c.err == '\0')
            EXPECT_EQ(result.err, "");
        else
            EXPECT_TRUE(result.err.contains(c.err)) << result.err;
    }
}

// Suggestions ignore case, accept a single leading dash, drop an `=value`, complete a prefix that
// begins only one option, and catch swapped letters. A name far from every option gets `""`.
// `--supervise` is one letter from an internal option and still gets nothing.
TEST(ProgramOptions, NearestOptionIsSuggestedOnlyWhenItIsNear)
{
    const std::pair<const char*, const char*> cases[] = {
        {"--fail-on-fault", "--fail-on-faults"},
        {"--FAIL-ON-FAULTS", "--fail-on-faults"},
        {"-auto", "--auto"},
        {"--ato", "--auto"},
        {"--seconds=3", "--seconds"},
        {"--hang", "--hang-limit"}, // the only option it begins
        {"--openvts", "--openvst"},
        {"--bogus", ""},
        {"--x", ""},
        {"--supervise", ""}, // internal options are never suggested
    };
    for (const auto& [typed, expected] : cases)
        EXPECT_EQ(nearestOption(typed), juce::String(expected)) << typed;
}

// The help must list each non-internal option and every automation exit code, keep every line
// within 100 characters, and split the options between the batch rows and the "Batches also read"
// sentence.
TEST(ProgramOptions, HelpListsEveryOptionButTheInternalOnesAndEveryExitCode)
{
    const auto help = helpText("korvane");
    const auto lines = juce::StringArray::fromLines(help);

    for (const auto& option : programOptions())
    {
        // The name must be preceded by a space and followed by a space or line end. This keeps a
        // prefix such as `--hang` from counting as listed inside `--hang-limit`.
        const bool listed = help.contains(juce::String(" ") + option.name + " ") ||
                            help.contains(juce::String(" ") + option.name + "\n");
        EXPECT_EQ(listed, option.scope != OptionScope::internal) << option.name;
    }
    // An exit-code row is two spaces, the code padded to four characters, then the first word of
    // its meaning. For example, code 2 gives `"\n  2   "` followed by that word.
    for (const auto& exit : automationExitCodes())
        EXPECT_TRUE(help.contains("\n  " + juce::String(exit.code).paddedRight(' ', 4) +
                                  juce::String(exit.meaning).upToFirstOccurrenceOf(" ", false, false)))
            << exit.code;

    for (const auto& line : lines)
        EXPECT_LE(line.length(), 100) << line;

    // Under batches: their own options as rows, then the automation options they read too, by name.
    const auto batches = help.fromFirstOccurrenceOf("\nOptions of batches:\n", false, false)
                             .upToFirstOccurrenceOf("\n\n", false, false);
    // Rows are the lines before the "Batches also read" sentence; only options of batch scope may
    // start one with two spaces and their name.
    const auto rows =
        juce::StringArray::fromLines(batches.upToFirstOccurrenceOf("Batches also read", false, false));
    // The sentence is cut at spaces, commas, brackets and line ends, so each option named in it
    // becomes a token of its own.
    const auto readToo = juce::StringArray::fromTokens(
        batches.fromFirstOccurrenceOf("Batches also read", false, false), " ,()\n", "");
    for (const auto& option : programOptions())
    {
        const juce::String name(option.name);
        const bool row = std::any_of(rows.begin(), rows.end(),
                                     [&](const auto& line) { return line.startsWith("  " + name + " "); });
        // Batch options appear as rows and never in the sentence; `automationAndBatch` options
        // appear only in the sentence.
        EXPECT_EQ(row, option.scope == OptionScope::batch) << name;
        EXPECT_EQ(readToo.contains(name), option.scope == OptionScope::automationAndBatch) << name;
    }
    // Both a batch's own options and the options it hands on must report `batchReads`. Each name
    // is dereferenced, so each must exist in the table.
    for (const char* name : {"--auto-all", "--merge-reports", "--jobs", "--shard", "--out",
                             "--no-screenshots", "--fail-on-faults"})
        EXPECT_TRUE(batchReads(*findProgramOption(name))) << name;
}

// The manual page escapes every hyphen as `\-`. Options with a value use `.BI` and flags use `.B`.
// The batch section holds its own rows, then, after `.PP`, the names of the options it also reads.
TEST(ProgramOptions, ManualPageSectionsComeFromTheSameTable)
{
    const auto options = manualOptions();
    for (const auto& option : programOptions())
        EXPECT_EQ(options.contains(juce::String(option.name).replace("-", "\\-")),
                  option.scope != OptionScope::internal)
            << option.name;
    // Example of a value option: the name in quotes with a trailing space, then the value name in
    // italics.
    EXPECT_TRUE(options.contains(".BI \"\\-\\-out \" DIR\n"));
    EXPECT_TRUE(options.contains(".B \\-h, \\-\\-help\n"));

    // Everything from the batch subsection to the end; rows stop at the first `.PP`, and the list
    // of options read too follows it.
    const auto batches = options.fromFirstOccurrenceOf(".SS Options of batches\n", false, false);
    const auto rows = batches.upToFirstOccurrenceOf(".PP\n", false, false);
    const auto readToo =
        juce::StringArray::fromTokens(batches.fromFirstOccurrenceOf(".PP\n", false, false), " ,()\n", "");
    for (const auto& option : programOptions())
    {
        const auto name = juce::String(option.name).replace("-", "\\-");
        // A row is either a flag line (`.B name`) or the quoted start of a value line (`.BI "name
        // `).
        EXPECT_EQ(rows.contains(".B " + name + "\n") || rows.contains(".BI \"" + name + " \""),
                  option.scope == OptionScope::batch)
            << option.name;
        // The list after `.PP` is matched by the plain name, unlike the rows, which are matched
        // with the `\-` escapes.
        EXPECT_EQ(readToo.contains(option.name), option.scope == OptionScope::automationAndBatch)
            << option.name;
    }

    const auto status = manualExitStatus();
    // Each automation exit code needs its own tagged paragraph with the code in bold.
    for (const auto& exit : automationExitCodes())
        EXPECT_TRUE(status.contains(".TP\n.B " + juce::String(exit.code) + "\n")) << exit.code;
}
} // namespace
