/*
 * Tests the text helpers for loading a plug-in instance. These produce the log line written when
 * creation starts, the line written when creation ends with its time and memory changes, the
 * window titles for a loaded or failed plug-in, and the load error text. The creation line is a
 * parameterised test, and each case is named after its own name field.
 */
#include <gtest/gtest.h>

#include "session/LoadTexts.h"

namespace
{
// The name and descriptiveName are deliberately different, which shows that the start line uses
// descriptiveName while the titles use name.
juce::PluginDescription gainDescription()
{
    juce::PluginDescription description;
    description.name = "Gain";
    description.descriptiveName = "Fixture Gain";
    description.manufacturerName = "Korvane Fixtures";
    description.version = "1.2.0";
    description.fileOrIdentifier = "/tmp/FixtureGain.vst3";
    return description;
}

// One creation-line case: inputs in milliseconds and megabytes, and the exact UTF-8 text expected.
struct CreatedCase
{
    const char* name;
    double elapsedMs, privateIncrease, workingSetIncrease;
    const char* expected;

    // Makes gtest print the case's name rather than the raw bytes of the struct.
    friend void PrintTo(const CreatedCase& c, std::ostream* os) { *os << c.name; }
};

class SessionLoadCreatedLine : public testing::TestWithParam<CreatedCase>
{
};

TEST_P(SessionLoadCreatedLine, WritesTimePlainlyAndIncreasesWithOneDecimal)
{
    const auto& c = GetParam();
    EXPECT_EQ(loadCreatedLogText(c.elapsedMs, c.privateIncrease, c.workingSetIncrease),
              juce::String::fromUTF8(c.expected));
}

// Examples: 1234.56789 ms becomes 1234.57 (six significant digits), and 40.0 becomes 40. An
// increase of 63.96 becomes +64.0, and negatives use U+2212, as in −12.3. A change of −0.04 rounds
// to zero and prints +0.0.
INSTANTIATE_TEST_SUITE_P(
    SessionLoadLines, SessionLoadCreatedLine,
    testing::Values(CreatedCase{"SixDigitsStayAsTheyAre", 812.345, 1.23, 4.56,
                                "created in 812.345 ms | memory private +1.2 MB, working set +4.6 MB"},
                    CreatedCase{"LongTimeRoundedToSixDigitsAndNegativeIncrease", 1234.56789, -0.4, 0.0,
                                "created in 1234.57 ms | memory private \u22120.4 MB, working set +0.0 MB"},
                    CreatedCase{"WholeTimeWithoutDecimals", 40.0, 64.0, 63.96,
                                "created in 40 ms | memory private +64.0 MB, working set +64.0 MB"},
                    CreatedCase{"SmallTimeAndRoundedIncreases", 0.25, 0.04, -12.35,
                                "created in 0.25 ms | memory private +0.0 MB, working set \u221212.3 MB"},
                    CreatedCase{"DecreaseThatRoundsToNothingHasNoMinus", 3.0, -0.04, -0.0,
                                "created in 3 ms | memory private +0.0 MB, working set +0.0 MB"}),
    [](const testing::TestParamInfo<CreatedCase>& paramInfo) { return paramInfo.param.name; });

// The start line joins descriptiveName, manufacturer, version and file with " | ".
TEST(SessionLoadTexts, StartLineNamesTheDescription)
{
    EXPECT_EQ(loadStartLogText(gainDescription()),
              "creating the instance ... Fixture Gain | Korvane Fixtures | 1.2.0 | /tmp/FixtureGain.vst3");
}

TEST(SessionLoadTexts, TitlesOfALoadedAndAFailedPlugin)
{
    // The loaded title puts "v" before the version. The failed title names only the plug-in.
    EXPECT_EQ(loadedTitleText(gainDescription()), "Gain   -   Korvane Fixtures   v1.2.0");
    EXPECT_EQ(failedTitleText(gainDescription()), "Failed to load Gain");
}

TEST(SessionLoadTexts, ErrorTextFallsBackWhenTheFormatGaveNone)
{
    // An empty message from the format gets the fallback, and any other message is passed through
    // unchanged.
    EXPECT_EQ(loadErrorText(""), "The plug-in could not be created.");
    EXPECT_EQ(loadErrorText("Unable to load VST-3 plug-in file"), "Unable to load VST-3 plug-in file");
}
} // namespace
