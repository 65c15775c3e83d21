#include "look/LanguageTable.h"
#include "selection/PluginFileReader.h"
#include "support/StandInChild.h"
#include "support/TemporaryHome.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

namespace
{
// KORVANE_FIXTURE_DIR is a build-time macro naming the folder of the built fixture plug-ins.
const juce::File fixtures{KORVANE_FIXTURE_DIR};

// The expected result of reading one file: its outcome and the names of the descriptions found, in
// order.
struct ReadingCase
{
    juce::File file;
    PluginFileReading::Outcome outcome;
    std::vector<juce::String> names;
};

// Keeps the order of reading.found, so comparing with ReadingCase::names checks the order and the
// count as well. An empty found gives an empty vector.
std::vector<juce::String> namesOf(const PluginFileReading& reading)
{
    std::vector<juce::String> names;
    for (const auto& description : reading.found)
        names.push_back(description.name);
    return names;
}
} // namespace

TEST(PluginFileReader, ReadsEachKindOfFileInAChildAndSurvivesOneThatCrashes)
{
    TemporaryHome home;
    // A non-plug-in file and a plain folder are both expected as described with no names: the read
    // succeeded and found nothing, rather than failing.
    const ReadingCase cases[] = {
        {fixtures.getChildFile("FixtureGain.vst3"), PluginFileReading::described, {"Fixture Gain"}},
        {fixtures.getChildFile("FixtureTwins.vst3"),
         PluginFileReading::described,
         {"Fixture Twin A", "Fixture Twin B"}},
        {fixtures.getChildFile("NotAPlugin.vst3"), PluginFileReading::described, {}},
        {home.folder(), PluginFileReading::described, {}},
        {crashFixtures.getChildFile("FixtureCrasher.vst3"), PluginFileReading::crashed, {}},
        // Crashes only when created for use, which reading never does.
        {crashFixtures.getChildFile("FixtureCrashOnCreate.vst3"),
         PluginFileReading::described,
         {"Fixture CrashOnCreate"}},
    };

    for (const auto& c : cases)
    {
        // Tags each failure with the path of the file, because all cases share one loop.
        SCOPED_TRACE(c.file.getFullPathName());
        const auto reading = readPluginFile(c.file);
        EXPECT_EQ(reading.outcome, c.outcome);
        EXPECT_EQ(namesOf(reading), c.names);
    }

    // A second read of the gain fixture checks the description's fields beyond its name.
    const auto gain = readPluginFile(fixtures.getChildFile("FixtureGain.vst3"));
    ASSERT_EQ(gain.found.size(), 1u);
    EXPECT_EQ(gain.found[0].pluginFormatName, "VST3");
    EXPECT_EQ(gain.found[0].manufacturerName, "Korvane Fixtures");
    EXPECT_TRUE(juce::File(gain.found[0].fileOrIdentifier).exists());
    EXPECT_EQ(gain.found[0].numOutputChannels, 2);
}

TEST(PluginFileReader, AChildThatNeverAnswersIsKilledAndReportedAsHung)
{
    TemporaryHome home;
    const auto started = home.folder().getChildFile("started");
    const StandInChild silentChild({{"write", started.getFullPathName(), "yes"}, {"sleep", "600"}});

    // Time enough for the child to start even under Wine on a loaded machine; it then never answers.
    const auto startedAt = juce::Time::getMillisecondCounterHiRes();
    const auto reading =
        readPluginFile(fixtures.getChildFile("FixtureGain.vst3"), 5000, StandInChild::program());
    EXPECT_EQ(reading.outcome, PluginFileReading::hung);
    EXPECT_TRUE(reading.found.empty());
    // The whole call must end well before the child would wake, which shows the reader kills the
    // child.
    EXPECT_LT(juce::Time::getMillisecondCounterHiRes() - startedAt, 60000.0) << "the child is not waited for";
    // The marker proves the hang came from a child that ran but stayed silent, not from a child
    // that failed to start.
    EXPECT_TRUE(started.existsAsFile()) << "the child never ran";
}

TEST(PluginFileReader, WarningsNameTheFileInEitherLanguage)
{
    const juce::File file("/plugins/Broken.vst3");
    const auto path = file.getFullPathName(); // as the system writes it (Z:\plugins\Broken.vst3 under Wine)
    // Readings are built by aggregate initialisation: the outcome first, then the descriptions
    // found.
    PluginFileReading crashed{PluginFileReading::crashed, {}};
    PluginFileReading hung{PluginFileReading::hung, {}};
    PluginFileReading empty{PluginFileReading::described, {}};
    PluginFileReading one{PluginFileReading::described, {juce::PluginDescription()}};

    EXPECT_EQ(pluginFileReadingWarning(crashed, file),
              "The plug-in crashed while it was being read: " + path);
    EXPECT_EQ(pluginFileReadingWarning(hung, file),
              "The plug-in did not answer while it was being read: " + path);
    EXPECT_EQ(pluginFileReadingWarning(empty, file), "No VST3 plug-in was found in:\n" + path);
    // A reading with at least one description produces no warning.
    EXPECT_EQ(pluginFileReadingWarning(one, file), "");

    // japaneseUi is a global switch. It is set back to false afterwards so later tests see
    // English, and EXPECT does not abort the test, so the reset still runs.
    japaneseUi = true;
    EXPECT_EQ(pluginFileReadingWarning(crashed, file),
              juce::String(juce::CharPointer_UTF8("読み込み中にプラグインがクラッシュしました: ")) + path);
    japaneseUi = false;
}
