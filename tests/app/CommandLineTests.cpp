/*
 * Checks parseCommandLine on argument lists split at spaces: which --size and --lang values are
 * taken, which plain argument becomes the plug-in to open, and when an automation run is
 * recognised.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace
{
// Expected result of one line; a width and height of 0 mean no size was taken.
struct CommandLineCase
{
    const char* arguments;
    bool hasLanguage;
    const char* language;
    int width;
    int height;
};

// Splits at single spaces with no quote characters, so each word becomes one argument.
CommandLineOptions commandLineOf(const char* arguments)
{
    return parseCommandLine(juce::StringArray::fromTokens(arguments, " ", ""));
}
} // namespace

TEST(CommandLine, SizeAndLanguageOptions)
{
    // A size is taken only as WIDTHxHEIGHT with both parts above zero. An option without its value
    // is ignored, and option names are matched case-sensitively, as the last case shows.
    const CommandLineCase cases[] = {
        {"--size 1000x700", false, "", 1000, 700},
        {"--size 0x600", false, "", 0, 0},
        {"--size 600x0", false, "", 0, 0},
        {"--size abc", false, "", 0, 0},
        {"--size 1000", false, "", 0, 0},
        {"--size", false, "", 0, 0},
        {"--lang", false, "", 0, 0},
        {"--lang xx", true, "xx", 0, 0},
        {"--lang ja", true, "ja", 0, 0},
        {"--lang ja --size 1200x800", true, "ja", 1200, 800},
        {"--SIZE 1000x700 --Lang ja", false, "", 0, 0},
    };
    for (const auto& c : cases)
    {
        const auto options = commandLineOf(c.arguments);
        EXPECT_EQ(options.hasLanguage, c.hasLanguage) << c.arguments;
        EXPECT_EQ(options.language, juce::String(c.language)) << c.arguments;
        EXPECT_EQ(options.windowWidth, c.width) << c.arguments;
        EXPECT_EQ(options.windowHeight, c.height) << c.arguments;
    }
}

TEST(CommandLine, PlainArgumentIsThePluginToOpen)
{
    EXPECT_EQ(commandLineOf("/usr/lib/vst3/ZamComp.vst3").pluginToOpen,
              juce::File("/usr/lib/vst3/ZamComp.vst3"));
    // The plug-in may stand anywhere among the options, and a relative name is resolved against
    // the working directory.
    EXPECT_EQ(commandLineOf("--lang ja /tmp/A.vst3 --size 1000x700").pluginToOpen, juce::File("/tmp/A.vst3"));
    EXPECT_EQ(commandLineOf("A.vst3").pluginToOpen,
              juce::File::getCurrentWorkingDirectory().getChildFile("A.vst3"));

    // Option values are never taken for a plug-in.
    EXPECT_EQ(commandLineOf("--lang ja --size 1000x700").pluginToOpen, juce::File());
    EXPECT_EQ(commandLineOf("--auto /tmp/A.vst3 --out /tmp/out --tag x").pluginToOpen, juce::File());
}

TEST(CommandLine, AutomationRunIsRecognised)
{
    EXPECT_TRUE(commandLineOf("--auto /tmp/A.vst3").automationRun);
    EXPECT_TRUE(commandLineOf("--lang ja --auto").automationRun);
    // Only the exact option counts; a longer word that begins with --auto does not.
    EXPECT_FALSE(commandLineOf("--autox /tmp/A.vst3").automationRun);
}
