#include <gtest/gtest.h>

#include "FixtureUnicodeTexts.h"
#include "SessionPageFixture.h"
#include "support/LogLines.h"
#include "support/MessageLoop.h"

namespace
{
// A plug-in whose factory describes it only in Unicode, with a name in four scripts and an emoji: loaded,
// analysed to the end, and named in full in the title, the Info report and its log file.
TEST(SessionUnicode, PluginDescribedOnlyInUnicodeIsAnalysedAndNamedInFull)
{
    const auto name = juce::String::fromUTF8(FixtureUnicodeTexts::name);
    const auto vendor = juce::String::fromUTF8(FixtureUnicodeTexts::vendor);
    const auto version = juce::String::fromUTF8(FixtureUnicodeTexts::version);

    SessionPageFixture session;
    session.open(session.fixture("Unicode"));
    auto& page = *session.page;
    ASSERT_TRUE(session.waitForInstance());
    ASSERT_EQ(page.getState(), ExaminationState::analysing) << page.getExamination().getErrorText();
    EXPECT_EQ(page.getTitleLabel().getText(), name + "   -   " + vendor + "   v" + version);

    ASSERT_TRUE(pumpUntil([&] { return page.getState() != ExaminationState::analysing; }, 120000));
    ASSERT_EQ(page.getState(), ExaminationState::ready);

    const auto logFile = session.logFile();
    ASSERT_TRUE(logFile.existsAsFile());
    const auto fileName = logFile.getFileName();
    const auto prefix = juce::String::fromUTF8("Korvane_Fixture_Ünïcødé_Tōkyō_東京リバーブ_صدى_🎧_");
    EXPECT_TRUE(fileName.startsWith(prefix)) << fileName;
    EXPECT_EQ(fileName.length(), prefix.length() + juce::String("20260314_140307.txt").length()) << fileName;

    const auto start = taggedTexts(logFile, "START");
    ASSERT_EQ(start.size(), 1);
    EXPECT_TRUE(start[0].contains("| plug-in \"" + name + "\" |")) << start[0];

    const auto info = taggedTexts(logFile, "INFO");
    for (const auto& expected : {"Name: " + name, "Manufacturer: " + vendor, "Version: " + version})
        EXPECT_TRUE(info.contains(expected)) << expected;
}
} // namespace
