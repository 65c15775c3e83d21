/*
 * Checks how automation runs read their command line. parseAutomationOptions gets space-split
 * arguments and a fixed working folder, and its values are compared with a table of expected ones.
 * The tests also cover the analysis time limit read from an environment variable, and how
 * prepareOutFolder creates an output folder or refuses one with a reason.
 */
#include "automation/AutomationOptions.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

namespace
{
// Relative paths in the arguments are expected to resolve against this folder, so expectedPath
// builds its results from it too.
const juce::File work("/work/folder");

// Splits at single spaces and knows no quote characters, so no case's arguments can carry a path
// that has a space in it.
AutomationOptions automationOptionsOf(const char* arguments)
{
    return parseAutomationOptions(juce::StringArray::fromTokens(arguments, " ", ""), work);
}

// The full path a case expects, as the system writes it: an absolute one as given, a relative one inside the
// working folder, none for "".
juce::String expectedPath(const juce::String& path)
{
    if (path.isEmpty())
        return {};
    // For example "o" becomes "/work/folder/o" and "/tmp/x" stays "/tmp/x"; the empty case matches
    // a default file, whose full path is empty.
    return (path.startsWithChar('/') ? juce::File(path) : work.getChildFile(path)).getFullPathName();
}
} // namespace

TEST(AutomationOptions, ValuesDefaultsAndLenientNumbers)
{
    // One row per argument string. An unset option must come out at its default: empty target,
    // "auto_out" in the working folder, empty tag, 6 seconds, and index and channel count 0.
    struct Case
    {
        const char* arguments;
        const char* target;
        const char* out;
        const char* tag;
        double seconds;
        int index;
        int channels;
        bool problem;
    };
    // The rows pin the lenient rules. A non-number for --index or --fmt gives 0, a negative index
    // is kept, and --seconds with no value keeps 6 without a problem. A non-number, a negative, a
    // trailing "x" or "inf" for --seconds is a problem. Option names are case-sensitive, and a
    // repeated --tag keeps its first value.
    const Case cases[] = {
        {"--auto /p/A.vst3", "/p/A.vst3", "auto_out", "", 6.0, 0, 0, false},
        {"--auto A.vst3 --out o --tag run1_ --seconds 2.5 --index 1 --fmt 2", "A.vst3", "o", "run1_", 2.5, 1,
         2, false},
        {"--auto", "", "auto_out", "", 6.0, 0, 0, false},
        {"--out /tmp/x --auto", "", "/tmp/x", "", 6.0, 0, 0, false},
        {"--auto A.vst3 --index abc --fmt x", "A.vst3", "auto_out", "", 6.0, 0, 0, false},
        {"--auto A.vst3 --index -1", "A.vst3", "auto_out", "", 6.0, -1, 0, false},
        {"--auto A.vst3 --seconds 0", "A.vst3", "auto_out", "", 0.0, 0, 0, false},
        {"--auto A.vst3 --seconds", "A.vst3", "auto_out", "", 6.0, 0, 0, false},
        {"--auto A.vst3 --seconds abc", "A.vst3", "auto_out", "", 0.0, 0, 0, true},
        {"--auto A.vst3 --seconds -1", "A.vst3", "auto_out", "", -1.0, 0, 0, true},
        {"--auto A.vst3 --seconds 2x", "A.vst3", "auto_out", "", 2.0, 0, 0, true},
        {"--auto A.vst3 --seconds inf", "A.vst3", "auto_out", "", 0.0, 0, 0, true},
        {"--auto A.vst3 --TAG x --Seconds 3", "A.vst3", "auto_out", "", 6.0, 0, 0, false},
        {"--auto A.vst3 --tag a --tag b", "A.vst3", "auto_out", "a", 6.0, 0, 0, false},
    };
    for (const auto& c : cases)
    {
        const auto o = automationOptionsOf(c.arguments);
        // A bare "--auto", even after "--out /tmp/x", yields an empty target rather than a
        // problem, and the earlier --out still applies.
        EXPECT_EQ(o.targetFile.getFullPathName(), expectedPath(c.target)) << c.arguments;
        EXPECT_EQ(o.outFolder.getFullPathName(), expectedPath(c.out)) << c.arguments;
        EXPECT_EQ(o.tag, juce::String(c.tag)) << c.arguments;
        if (!c.problem)
        {
            EXPECT_DOUBLE_EQ(o.seconds, c.seconds) << c.arguments;
        }
        EXPECT_EQ(o.pluginIndex, c.index) << c.arguments;
        EXPECT_EQ(o.inChannelsWanted, c.channels) << c.arguments;
        EXPECT_EQ(o.problem.isNotEmpty(), c.problem) << c.arguments;
    }
}

TEST(AutomationOptions, FlagsAndDriver)
{
    const auto none = automationOptionsOf("--auto A.vst3");
    EXPECT_FALSE(none.openEditorWanted);
    EXPECT_FALSE(none.failOnFaults);
    EXPECT_EQ(none.driverName, "");

    const auto all = automationOptionsOf("--auto A.vst3 --openvst --fail-on-faults --driver jack");
    EXPECT_TRUE(all.openEditorWanted);
    EXPECT_TRUE(all.failOnFaults);
    EXPECT_EQ(all.driverName, "jack");
}

// Only a positive number in the variable is taken; unset, zero, negative and non-numeric values
// all give 180 seconds.
TEST(AutomationOptions, AnalysisLimitComesFromTheTestVariableOnly)
{
    const std::pair<const char*, double> cases[] = {
        {nullptr, 180.0}, {"0.5", 0.5}, {"0", 180.0}, {"-3", 180.0}, {"soon", 180.0}};
    for (const auto& [value, limit] : cases)
    {
        ScopedEnvironment environment;
        if (value != nullptr)
            environment.set("KORVANE_TEST_ANALYSIS_LIMIT", value);
        else
            environment.clear("KORVANE_TEST_ANALYSIS_LIMIT");
        EXPECT_DOUBLE_EQ(analysisLimitSecondsFromEnvironment(), limit)
            << (value != nullptr ? value : "unset");
    }
}

TEST(AutomationOptions, OutputFolderIsCreatedOrRefusedWithItsReason)
{
    const juce::TemporaryFile temporary;
    const auto root = temporary.getFile();
    root.createDirectory();

    const auto nested = root.getChildFile("a/b/c");
    EXPECT_EQ(prepareOutFolder(nested), "");
    EXPECT_TRUE(nested.isDirectory());
    EXPECT_EQ(
        nested.getNumberOfChildFiles(juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles), 0);
    // Counted again without ignoring hidden files, so a hidden check file left in the new folder
    // would also fail.
    EXPECT_EQ(nested.getNumberOfChildFiles(juce::File::findFilesAndDirectories, "*"), 0)
        << "no check file left";

    const auto file = root.getChildFile("plain.txt");
    file.replaceWithText("x");
    // An existing file is refused as an output folder, and so is any path below a file; success is
    // the empty string.
    EXPECT_TRUE(prepareOutFolder(file).startsWith("the output folder is a file: "));
    EXPECT_TRUE(prepareOutFolder(file.getChildFile("below")).startsWith("cannot create the output folder: "));
    root.deleteRecursively();
}
