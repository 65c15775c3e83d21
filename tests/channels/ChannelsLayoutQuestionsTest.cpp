/*
 * Checks the questions probeLayout and probeMatrixRow put to a RecordingProcessor, which logs each
 * layout it is asked about in asked and answers with the given rule. For each format, probeLayout
 * asks in order for the format on both main buses, on the main input only and on the main output
 * only. Each question starts from the default layout and leaves side-chains as they were.
 * probeMatrixRow asks the row's input against each matrix output. Directions a processor lacks are
 * answered false without asking, and collectBusInfos lists input buses before outputs with their
 * accepted channel counts.
 */
#include "RecordingProcessor.h"
#include "channels/FormatCatalogue.h"
#include "channels/LayoutProbing.h"
#include <gtest/gtest.h>

namespace
{
using Set = juce::AudioChannelSet;
using Layout = juce::AudioProcessor::BusesLayout;

Layout layoutOf(std::vector<Set> inputs, std::vector<Set> outputs)
{
    Layout layout;
    for (auto& set : inputs)
        layout.inputBuses.add(set);
    for (auto& set : outputs)
        layout.outputBuses.add(set);
    return layout;
}

// Searches by exact name; an unknown name yields a default-constructed ChannelFormat.
ChannelFormat formatNamed(const juce::String& name)
{
    for (auto& format : buildFormatCatalogue())
        if (format.name == name)
            return format;
    return {};
}

// Main input mono or stereo, main output stereo, side-chain input mono or stereo but off by default.
std::unique_ptr<RecordingProcessor> makeMonoToStereoWithSidechain()
{
    // The side-chain starts disabled, as the default-layout check shows. The rule accepts mono or
    // stereo on the main input, only stereo on the output, and the side-chain off, mono or stereo.
    return std::make_unique<RecordingProcessor>(
        std::vector<RecordingProcessor::Bus>{{true, "Input", Set::mono()},
                                             {true, "Sidechain", Set::stereo(), false},
                                             {false, "Output", Set::stereo()}},
        [](const Layout& l)
        {
            const auto in = l.getChannelSet(true, 0), sidechain = l.getChannelSet(true, 1);
            return (in == Set::mono() || in == Set::stereo()) && l.getChannelSet(false, 0) == Set::stereo() &&
                   sidechain.size() <= 2;
        });
}
} // namespace

TEST(ChannelsLayoutQuestions, OnlyTheMainBusesChangeFromTheDefaultLayout)
{
    auto processor = makeMonoToStereoWithSidechain();
    const auto defaultLayout = processor->getBusesLayout();
    ASSERT_TRUE(defaultLayout == layoutOf({Set::mono(), Set::disabled()}, {Set::stereo()}));

    const struct
    {
        const char* format;
        Layout inOut, inOnly, outOnly;
        bool inOutOk, inOnlyOk, outOnlyOk;
    } cases[] = {
        {"Stereo", layoutOf({Set::stereo(), Set::disabled()}, {Set::stereo()}),
         layoutOf({Set::stereo(), Set::disabled()}, {Set::stereo()}),
         layoutOf({Set::mono(), Set::disabled()}, {Set::stereo()}), true, true, true},
        {"Mono", layoutOf({Set::mono(), Set::disabled()}, {Set::mono()}),
         layoutOf({Set::mono(), Set::disabled()}, {Set::stereo()}),
         layoutOf({Set::mono(), Set::disabled()}, {Set::mono()}), false, true, false},
        {"5.1", layoutOf({Set::create5point1(), Set::disabled()}, {Set::create5point1()}),
         layoutOf({Set::create5point1(), Set::disabled()}, {Set::stereo()}),
         layoutOf({Set::mono(), Set::disabled()}, {Set::create5point1()}), false, false, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.format);
        // asked keeps every question across calls, so it is cleared to hold only this case's
        // three.
        processor->asked.clear();
        const auto format = formatNamed(c.format);
        const auto result = probeLayout(*processor, defaultLayout, format);

        ASSERT_EQ(processor->asked.size(), 3u);
        EXPECT_TRUE(processor->asked[0] == c.inOut);
        EXPECT_TRUE(processor->asked[1] == c.inOnly);
        EXPECT_TRUE(processor->asked[2] == c.outOnly);
        EXPECT_EQ(result.name, format.name);
        EXPECT_EQ(result.category, format.category);
        EXPECT_TRUE(result.channels == format.channels);
        EXPECT_EQ(result.inOutOk, c.inOutOk);
        EXPECT_EQ(result.inOnlyOk, c.inOnlyOk);
        EXPECT_EQ(result.outOnlyOk, c.outOnlyOk);
    }
}

TEST(ChannelsLayoutQuestions, MatrixRowAsksEveryOutputFormatAgainstTheRowsInput)
{
    auto processor = makeMonoToStereoWithSidechain();
    const auto defaultLayout = processor->getBusesLayout();
    const auto formats = buildMatrixFormats();

    // Rows 0 and 1 are Mono and Stereo, the only inputs the rule accepts, and Stereo is its only
    // output, so each of those rows has one true cell; row 2, LCR, has none.
    for (int row : {0, 1, 2})
    {
        processor->asked.clear();
        const auto answers = probeMatrixRow(*processor, defaultLayout, formats, row);

        ASSERT_EQ(answers.size(), formats.size());
        ASSERT_EQ(processor->asked.size(), formats.size());

        for (size_t c = 0; c < formats.size(); ++c)
        {
            // The side-chain stays disabled in every matrix question.
            EXPECT_TRUE(processor->asked[c] ==
                        layoutOf({formats[(size_t)row].channels, Set::disabled()}, {formats[c].channels}))
                << row << "/" << c;
            EXPECT_EQ(answers[c], row < 2 && formats[c].name == "Stereo") << row << "/" << c;
        }
    }
}

TEST(ChannelsLayoutQuestions, MissingDirectionsAreAnsweredFalseWithoutAsking)
{
    const struct
    {
        const char* what;
        std::vector<RecordingProcessor::Bus> buses;
        size_t questionsPerLayout;
        bool inOnlyOk, outOnlyOk;
    } cases[] = {
        {"instrument", {{false, "Output", Set::stereo()}}, 1, false, true},
        {"analyser", {{true, "Input", Set::stereo()}}, 1, true, false},
        {"no buses", {}, 0, false, false},
    };
    const auto formats = buildMatrixFormats();

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        RecordingProcessor processor(c.buses, [](const Layout&) { return true; });
        const auto defaultLayout = processor.getBusesLayout();

        // formats[1] is Stereo in the matrix list.
        const auto result = probeLayout(processor, defaultLayout, formats[1]);
        EXPECT_EQ(processor.asked.size(), c.questionsPerLayout);
        EXPECT_FALSE(result.inOutOk);
        EXPECT_EQ(result.inOnlyOk, c.inOnlyOk);
        EXPECT_EQ(result.outOnlyOk, c.outOnlyOk);

        processor.asked.clear();
        for (int row = 0; row < (int)formats.size(); ++row)
            EXPECT_EQ(probeMatrixRow(processor, defaultLayout, formats, row),
                      std::vector<bool>(formats.size()));
        EXPECT_TRUE(processor.asked.empty());
    }
}

TEST(ChannelsLayoutQuestions, BusInfosListInputsFirstWithTheirSupportedCounts)
{
    // The second side-chain accepts nothing but being off.
    RecordingProcessor processor({{true, "Input", Set::mono()},
                                  {true, "Sidechain", Set::stereo(), false},
                                  {true, "Key", Set::mono(), false},
                                  {false, "Output", Set::stereo()}},
                                 [](const Layout& l)
                                 {
                                     return l.getChannelSet(true, 0).size() <= 2 &&
                                            l.getChannelSet(true, 1).size() <= 2 &&
                                            l.getChannelSet(true, 2).isDisabled() &&
                                            l.getChannelSet(false, 0) == Set::stereo();
                                 });

    // The rule never accepts Key enabled, so it gets maxChannels -1 and counts "-"; the output
    // lists only 2 because the rule allows nothing but stereo there.
    const auto buses = collectBusInfos(processor);
    ASSERT_EQ(buses.size(), 4u);

    const struct
    {
        bool isInput, isMain, enabled;
        int index, maxChannels;
        const char *name, *counts;
        Set defaultSet;
    } expected[] = {
        {true, true, true, 0, 2, "Input", "1,2", Set::mono()},
        {true, false, false, 1, 2, "Sidechain", "1,2", Set::stereo()},
        {true, false, false, 2, -1, "Key", "-", Set::mono()},
        {false, true, true, 0, 2, "Output", "2", Set::stereo()},
    };

    // Buses come inputs first, each with its index within its own direction, so Output has index
    // 0.
    for (size_t i = 0; i < buses.size(); ++i)
    {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(buses[i].isInput, expected[i].isInput);
        EXPECT_EQ(buses[i].isMain, expected[i].isMain);
        EXPECT_EQ(buses[i].enabled, expected[i].enabled);
        EXPECT_EQ(buses[i].index, expected[i].index);
        EXPECT_EQ(buses[i].maxChannels, expected[i].maxChannels);
        EXPECT_EQ(buses[i].name, expected[i].name);
        EXPECT_EQ(buses[i].supportedCounts, expected[i].counts);
        EXPECT_TRUE(buses[i].defaultSet == expected[i].defaultSet);
    }
}
