/*
 * Puts the layout and matrix questions to real VST3 plug-ins loaded through FixtureHost, then
 * checks the answers and the setBusArrangements calls each fixture logged. Call counts rest on the
 * catalogue's 58 formats and the matrix's 23: probeLayout asks up to three questions per format,
 * probeMatrixRow one per cell, and each question is logged together with its restore.
 * arrangementsSince slices the log from a count taken beforehand, so each check sees only its own
 * calls. The last test needs an installed third-party plug-in and is skipped without it.
 */
#include "FixtureLog.h"
#include "channels/FormatCatalogue.h"
#include "channels/LayoutProbing.h"
#include "support/FixtureHost.h"
#include <gtest/gtest.h>

// The layout and matrix questions put to real VST3 plug-ins through JUCE's hosting: the fixture plug-ins,
// whose lifecycle record shows each setBusArrangements call, and one third-party plug-in.
namespace
{
using Set = juce::AudioChannelSet;

// Both lists run against one instance as the analysis runs them.
struct FormatAnswers
{
    // One result per catalogue row, in catalogue order.
    std::vector<LayoutResult> layouts;
    // Indexed [input row][output column], both over buildMatrixFormats.
    FormatMatrix matrix;
};

FormatAnswers askEverything(juce::AudioProcessor& processor)
{
    // The layout is read once before any question, and every probe is given that same starting
    // layout.
    const auto defaultLayout = processor.getBusesLayout();
    const auto catalogue = buildFormatCatalogue();
    const auto matrixFormats = buildMatrixFormats();
    // The matrix is sized before its rows are assigned by index.
    FormatAnswers answers{{}, makeEmptyFormatMatrix(matrixFormats.size())};

    for (const auto& format : catalogue)
        answers.layouts.push_back(probeLayout(processor, defaultLayout, format));

    for (size_t row = 0; row < matrixFormats.size(); ++row)
        answers.matrix[row] = probeMatrixRow(processor, defaultLayout, matrixFormats, (int)row);

    return answers;
}

std::vector<FixtureEvent> arrangementsSince(const FixtureHost& host, size_t first)
{
    // min keeps the start inside the log when first is past its end, giving an empty list instead
    // of an iterator beyond end().
    auto all = host.events(FixtureLog::setBusArrangements);
    return {all.begin() + (std::ptrdiff_t)std::min(first, all.size()), all.end()};
}
} // namespace

TEST(ChannelsFixtureProbing, StereoOnlyAcceptsStereoAndNothingElse)
{
    FixtureHost host;
    auto plugin = host.load("StereoOnly");
    ASSERT_NE(plugin, nullptr);

    const auto answers = askEverything(*plugin);
    ASSERT_EQ(answers.layouts.size(), 58u);

    for (const auto& result : answers.layouts)
    {
        const bool stereo = result.name == "Stereo";
        EXPECT_EQ(result.inOutOk, stereo) << result.name;
        EXPECT_EQ(result.inOnlyOk, stereo) << result.name;
        EXPECT_EQ(result.outOnlyOk, stereo) << result.name;
    }

    const auto formats = buildMatrixFormats();
    int trueCells = 0;
    // Exactly one true cell is allowed, and it must be Stereo in and Stereo out.
    for (size_t r = 0; r < formats.size(); ++r)
        for (size_t c = 0; c < formats.size(); ++c)
            if (answers.matrix[r][c])
            {
                ++trueCells;
                EXPECT_EQ(formats[r].name, "Stereo");
                EXPECT_EQ(formats[c].name, "Stereo");
            }
    EXPECT_EQ(trueCells, 1);
}

TEST(ChannelsFixtureProbing, MonoToStereoIsAskedWithTheDefaultOnTheOtherSide)
{
    FixtureHost host;
    auto plugin = host.load("MonoToStereo");
    ASSERT_NE(plugin, nullptr);
    const auto defaultLayout = plugin->getBusesLayout();
    ASSERT_TRUE(defaultLayout.getMainInputChannelSet() == Set::mono());
    ASSERT_TRUE(defaultLayout.getMainOutputChannelSet() == Set::stereo());

    // JUCE puts each question as one setBusArrangements call followed by one that restores the layout in
    // force.
    const struct
    {
        const char* format;
        const char* questions[3][2]; // in, out of IN=OUT, IN only, OUT only
        bool answers[3];
    } cases[] = {
        {"Stereo", {{"0x3", "0x3"}, {"0x3", "0x3"}, {"0x80000", "0x3"}}, {true, true, true}},
        {"Mono", {{"0x80000", "0x80000"}, {"0x80000", "0x3"}, {"0x80000", "0x80000"}}, {false, true, false}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.format);
        // The log keeps every call made on this instance, so the count before the probe marks
        // where this case's calls begin.
        const auto before = host.events(FixtureLog::setBusArrangements).size();
        const auto catalogue = buildFormatCatalogue();
        const auto format = *std::find_if(catalogue.begin(), catalogue.end(),
                                          [&](const ChannelFormat& f) { return f.name == c.format; });
        const auto result = probeLayout(*plugin, defaultLayout, format);

        const auto calls = arrangementsSince(host, before);
        // Three questions, each followed by a restore, make six calls, and the questions sit at
        // positions 0, 2 and 4; the in and out values are compared as the strings the fixture log
        // writes.
        ASSERT_EQ(calls.size(), 6u);

        for (size_t q = 0; q < 3; ++q)
        {
            const auto& question = calls[2 * q];
            EXPECT_EQ(question.fields["in"], c.questions[q][0]) << question.line;
            EXPECT_EQ(question.fields["out"], c.questions[q][1]) << question.line;
            EXPECT_EQ(question.fields["answer"], c.answers[q] ? "true" : "false") << question.line;
        }

        EXPECT_EQ(result.inOutOk, c.answers[0]);
        EXPECT_EQ(result.inOnlyOk, c.answers[1]);
        EXPECT_EQ(result.outOnlyOk, c.answers[2]);
    }
}

TEST(ChannelsFixtureProbing, SidechainBusKeepsItsDefaultInEveryQuestion)
{
    FixtureHost host;
    auto plugin = host.load("Sidechain");
    ASSERT_NE(plugin, nullptr);

    const auto buses = collectBusInfos(*plugin);
    ASSERT_EQ(buses.size(), 3u);
    EXPECT_TRUE(buses[0].isInput && buses[0].isMain && buses[0].enabled);
    EXPECT_TRUE(buses[2].isMain && !buses[2].isInput);
    const auto& sidechain = buses[1];
    EXPECT_TRUE(sidechain.isInput);
    EXPECT_FALSE(sidechain.isMain);
    EXPECT_FALSE(sidechain.enabled);
    EXPECT_EQ(sidechain.index, 1);
    EXPECT_EQ(sidechain.name, "Sidechain");
    EXPECT_EQ(sidechain.supportedCounts, "1,2");
    EXPECT_EQ(sidechain.maxChannels, 2);
    EXPECT_TRUE(sidechain.defaultSet == Set::stereo());

    const auto before = host.events(FixtureLog::setBusArrangements).size();
    const auto answers = askEverything(*plugin);
    const auto calls = arrangementsSince(host, before);
    // 2 × (58 × 3 + 23 × 23) = 2 × 703 = 1406: every catalogue question and every matrix cell is
    // put, each with its restore.
    EXPECT_EQ(calls.size(), 2u * (58u * 3u + 23u * 23u));

    for (const auto& call : calls)
    {
        // The in field holds one comma-separated value per input bus; the second is the side-chain
        // and must keep the same value in every call, restores included.
        const auto inputs = juce::StringArray::fromTokens(call.fields["in"], ",", "");
        ASSERT_EQ(inputs.size(), 2) << call.line;
        EXPECT_EQ(inputs[1], "0x3") << call.line;
    }

    EXPECT_TRUE(answers.layouts[1].inOutOk); // Stereo, with the side-chain off
}

TEST(ChannelsFixtureProbing, SynthGetsOnlyOutputQuestionsAndNoMatrixQuestion)
{
    FixtureHost host;
    auto plugin = host.load("Synth");
    ASSERT_NE(plugin, nullptr);
    // With no input bus, only output-only questions can reach the plug-in.
    ASSERT_EQ(plugin->getBusCount(true), 0);

    const auto defaultLayout = plugin->getBusesLayout();
    const auto catalogue = buildFormatCatalogue();
    const auto matrixFormats = buildMatrixFormats();

    for (const auto& format : catalogue)
    {
        const auto result = probeLayout(*plugin, defaultLayout, format);
        // JUCE sends a single discrete channel as the VST3 mono speaker.
        const bool accepted =
            format.name == "Mono" || format.name == "Stereo" || format.name == "Discrete 1ch";
        EXPECT_FALSE(result.inOutOk) << format.name;
        EXPECT_FALSE(result.inOnlyOk) << format.name;
        EXPECT_EQ(result.outOnlyOk, accepted) << format.name;
    }

    const auto afterLayouts = host.events(FixtureLog::setBusArrangements).size();
    // 58 output-only questions with their restores make 116 calls, so the in-out and in-only
    // answers came back false without a call.
    EXPECT_EQ(afterLayouts, 2u * 58u);

    for (int row = 0; row < (int)matrixFormats.size(); ++row)
        EXPECT_EQ(probeMatrixRow(*plugin, defaultLayout, matrixFormats, row),
                  std::vector<bool>(matrixFormats.size(), false));

    // The count is unchanged after all 23 matrix rows: without an input bus the whole matrix is
    // answered false without asking.
    EXPECT_EQ(host.events(FixtureLog::setBusArrangements).size(), afterLayouts);
}

TEST(ChannelsFixtureProbing, ZamCompSidechainIsASecondInputBus)
{
    const juce::File bundle("/usr/lib/vst3/ZamComp.vst3");
    if (!bundle.exists())
        GTEST_SKIP() << "zam-plugins is not installed";

    FixtureHost host;
    // The first description found is instantiated at 48 kHz with a block size of 512.
    const auto found = host.describeFile(bundle);
    ASSERT_FALSE(found.empty());
    juce::String error;
    auto plugin = host.formats().createPluginInstance(found[0], 48000.0, 512, error);
    ASSERT_NE(plugin, nullptr) << error;

    const auto buses = collectBusInfos(*plugin);
    std::vector<BusInfo> inputs;
    std::copy_if(buses.begin(), buses.end(), std::back_inserter(inputs), [](auto& b) { return b.isInput; });
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_TRUE(inputs[0].isMain);
    EXPECT_FALSE(inputs[1].isMain);
    EXPECT_EQ(inputs[1].index, 1);
    // collectBusInfos writes "-" for a bus that accepts no channel count, as the bus-info test
    // shows, so this side-chain must accept at least one.
    EXPECT_NE(inputs[1].supportedCounts, "-");

    // The whole catalogue and matrix go through without fault and the default format is among the answers.
    const auto answers = askEverything(*plugin);
    // The main input's current set must match a catalogue row, and that row must be accepted as an
    // input-only change.
    const auto mainSet = plugin->getBusesLayout().getMainInputChannelSet();
    const auto accepted = std::find_if(answers.layouts.begin(), answers.layouts.end(),
                                       [&](const LayoutResult& r) { return r.channels == mainSet; });
    ASSERT_NE(accepted, answers.layouts.end());
    EXPECT_TRUE(accepted->inOnlyOk) << accepted->name;
}
