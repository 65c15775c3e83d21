/*
 * Checks how SpeakerTable turns layout answers into rows and speaker columns, first from fixture
 * plug-ins analysed through AnalysedPlugin, then from hand-made LayoutResult lists passed to
 * buildSpeakerTableContent. Rows are compared as short strings and columns as their speaker
 * labels, so each case reads as what the table shows. The remaining tests pin the VST3 channel
 * number in each cell, the text of discrete and ambisonic rows and the cell-width rule.
 */
#include "channels/SpeakerTable.h"

#include "analysis/AnalysedPlugin.h"
#include "channels/AmbisonicSets.h"
#include "channels/FormatCatalogue.h"
#include "channels/SpeakerBits.h"
#include "look/LanguageTable.h"

#include <gtest/gtest.h>

namespace
{
using Set = juce::AudioChannelSet;

// "# Category" for a heading, "name: accepted as" for a format.
std::vector<juce::String> describeRows(const std::vector<SpeakerRow>& rows)
{
    std::vector<juce::String> texts;

    for (const auto& row : rows)
        texts.push_back(row.isHeader ? "# " + row.heading : row.name + ": " + row.acceptedAs);

    return texts;
}

// Column values are speaker bits; turning them into labels keeps the expected strings readable.
juce::String labelsOfColumns(const std::vector<int>& columns)
{
    juce::StringArray labels;

    for (auto bit : columns)
        labels.add(speakerLabelOf(bit));

    return labels.joinIntoString(" ");
}

// The catalogue row of that name with the given answers.
LayoutResult layoutAnswer(const juce::String& name, bool inOut, bool inOnly, bool outOnly)
{
    // Takes channels and category from the catalogue row; an unknown name fails the test but
    // returns an empty result so later cases still run.
    for (const auto& format : buildFormatCatalogue())
        if (format.name == name)
            return {format.name, format.category, format.channels, inOut, inOnly, outOnly};

    ADD_FAILURE() << "no catalogue row " << name;
    return {};
}
} // namespace

TEST(SpeakerTable, RowsAndColumnsOfFixtures)
{
    struct Case
    {
        const char* fixture;
        std::vector<juce::String> inputRows;
        juce::String inputColumns;
        std::vector<juce::String> outputRows;
        juce::String outputColumns;
    };

    // An input table lists formats accepted as IN=OUT or IN only, an output table IN=OUT or OUT
    // only; a format accepted neither way in that direction is left out, and a heading appears
    // only before its first shown format.
    const Case cases[] = {
        {"StereoOnly",
         {"# Basic", "Stereo: IN=OUT / IN only"},
         "L R",
         {"# Basic", "Stereo: IN=OUT / OUT only"},
         "L R"},
        // JUCE asks for a single discrete channel with the mono arrangement.
        {"Synth",
         {},
         "",
         {"# Basic", "Mono: OUT only", "Stereo: OUT only", "# Discrete", "Discrete 1ch: OUT only"},
         "L R M"},
        {"Gain",
         {"# Basic", "Mono: IN=OUT", "Stereo: IN=OUT / IN only", "# Surround", "5.1: IN=OUT", "7.1: IN=OUT",
          "# Immersive (Atmos / 3D)", "7.1.4 (Atmos): IN=OUT", "# Ambisonic", "Ambisonic order 1: IN=OUT",
          "# Discrete", "Discrete 1ch: IN=OUT"},
         "L R C Lfe Ls Rs Sl Sr Tfl Tfr Trl Trr M",
         {"# Basic", "Mono: IN=OUT", "Stereo: IN=OUT / OUT only", "# Surround", "5.1: IN=OUT", "7.1: IN=OUT",
          "# Immersive (Atmos / 3D)", "7.1.4 (Atmos): IN=OUT", "# Ambisonic", "Ambisonic order 1: IN=OUT",
          "# Discrete", "Discrete 1ch: IN=OUT"},
         "L R C Lfe Ls Rs Sl Sr Tfl Tfr Trl Trr M"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fixture);
        AnalysedPlugin plugin(FixtureHost::bundle(c.fixture));
        ASSERT_NE(plugin.probe, nullptr);
        plugin.runUntil(1 + static_cast<int>(plugin.probe->catalogue.size()));

        SpeakerTable input(inputDirection), output(outputDirection);
        input.setProbe(*plugin.probe);
        output.setProbe(*plugin.probe);

        EXPECT_EQ(describeRows(input.getRows()), c.inputRows);
        EXPECT_EQ(labelsOfColumns(input.getColumns()), c.inputColumns);
        EXPECT_EQ(describeRows(output.getRows()), c.outputRows);
        EXPECT_EQ(labelsOfColumns(output.getColumns()), c.outputColumns);
        EXPECT_EQ(input.getNumRows(), static_cast<int>(c.inputRows.size()));
    }
}

TEST(SpeakerTable, EveryFormatOfAnOpenPlugInUnderItsCategory)
{
    AnalysedPlugin plugin(FixtureHost::bundle("SurroundEcho"));
    ASSERT_NE(plugin.probe, nullptr);
    plugin.runUntil(1 + static_cast<int>(plugin.probe->catalogue.size()));

    SpeakerTable output(outputDirection);
    output.setProbe(*plugin.probe);

    std::vector<juce::String> headings;

    for (const auto& row : output.getRows())
        if (row.isHeader)
            headings.push_back(row.heading);
        else
            EXPECT_EQ(row.acceptedAs, "IN=OUT / OUT only") << row.name;

    EXPECT_EQ(headings, std::vector<juce::String>(
                            {"Basic", "Surround", "Immersive (Atmos / 3D)", "Ambisonic", "Discrete"}));
    // 58 format rows without headings; columns are the union of every shown format's speakers
    // sorted by bit, which is why M at bit 19 sits between Lfe2 and Tsl.
    EXPECT_EQ(output.countFormatRows(), 58);
    EXPECT_TRUE(std::is_sorted(output.getColumns().begin(), output.getColumns().end()));
    EXPECT_EQ(labelsOfColumns(output.getColumns()),
              "L R C Lfe Ls Rs Lc Rc Cs Sl Sr Tc Tfl Tfc Tfr Trl Trc Trr Lfe2 M "
              "Tsl Tsr Lcs Rcs Lw Rw");
}

TEST(SpeakerTable, HandMadeAnswers)
{
    struct Case
    {
        const char* what;
        std::vector<LayoutResult> results;
        std::vector<juce::String> inputRows;
        std::vector<juce::String> outputRows;
        juce::String columns; // of the output table
    };

    // Mono answered false everywhere is dropped from both tables; 5.1 answered only OUT only
    // appears just in the output table, leaving the input table empty. Ambisonic and discrete sets
    // add no columns.
    const Case cases[] = {
        {"accepted only as OUT only",
         {layoutAnswer("Mono", false, false, false), layoutAnswer("5.1", false, false, true)},
         {},
         {"# Surround", "5.1: OUT only"},
         "L R C Lfe Ls Rs"},
        {"accepted as IN=OUT and IN only",
         {layoutAnswer("Stereo", true, true, false)},
         {"# Basic", "Stereo: IN=OUT / IN only"},
         {"# Basic", "Stereo: IN=OUT"},
         "L R"},
        {"headings only for shown categories, in catalogue order",
         {layoutAnswer("Mono", false, false, false), layoutAnswer("Quadraphonic", true, false, false),
          layoutAnswer("7.1.4 (Atmos)", false, false, false), layoutAnswer("Discrete 8ch", true, true, true)},
         {"# Surround", "Quadraphonic: IN=OUT", "# Discrete", "Discrete 8ch: IN=OUT / IN only"},
         {"# Surround", "Quadraphonic: IN=OUT", "# Discrete", "Discrete 8ch: IN=OUT / OUT only"},
         "L R Ls Rs"},
        {"only discrete and ambisonic",
         {layoutAnswer("Ambisonic order 1", true, false, false),
          layoutAnswer("Discrete 2ch", true, false, false)},
         {"# Ambisonic", "Ambisonic order 1: IN=OUT", "# Discrete", "Discrete 2ch: IN=OUT"},
         {"# Ambisonic", "Ambisonic order 1: IN=OUT", "# Discrete", "Discrete 2ch: IN=OUT"},
         ""},
        {"nothing", {}, {}, {}, ""},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Both directions are built from the same answers; only the output columns are compared.
        const auto input = buildSpeakerTableContent(c.results, inputDirection);
        const auto output = buildSpeakerTableContent(c.results, outputDirection);
        EXPECT_EQ(describeRows(input.rows), c.inputRows);
        EXPECT_EQ(describeRows(output.rows), c.outputRows);
        EXPECT_EQ(labelsOfColumns(output.columns), c.columns);
    }
}

TEST(SpeakerTable, CellsGiveTheVst3ChannelNumber)
{
    struct Case
    {
        Set set;
        const char* speaker;
        int bit;
        int channel;
    };

    // The number is the speaker's 1-based VST3 position in the set, and 0 when the set lacks it:
    // in 7.1 Ls is position 4, giving 5, and Lcs gives 0 because the rear pair sits on the Ls/Rs
    // bits; mono carries M, not C, and discrete sets carry no speaker.
    const Case cases[] = {
        {Set::create7point1(), "Ls", 4, 5}, // JUCE lists the side pair before the rear pair
        {Set::create7point1(), "Sl", 9, 7},
        {Set::create7point1(), "Lfe", 3, 4},
        {Set::create7point1(), "Lcs", 26, 0},
        {Set::pentagonal(), "Lcs", 26, 4},
        {Set::mono(), "M", 19, 1},
        {Set::mono(), "C", 2, 0},
        {Set::discreteChannels(4), "L", 0, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.set.getDescription() + " " + c.speaker);
        EXPECT_EQ(speakerLabelOf(c.bit), c.speaker);
        EXPECT_EQ(vstChannelNumberOf(c.set, c.bit), c.channel);
    }
}

TEST(SpeakerTable, TextOfDiscreteAndAmbisonicSets)
{
    // Discrete sets read "Ch 1 - N"; ambisonic ones read "ACN 0 - (order+1)^2-1", with the order
    // after two spaces, so order 7 has 64 channels, ACN 0 - 63. Speaker sets give an empty string.
    EXPECT_EQ(unpositionedSetText(Set::discreteChannels(8)), "Ch 1 - 8");
    EXPECT_EQ(unpositionedSetText(Set::discreteChannels(64)), "Ch 1 - 64");
    EXPECT_EQ(unpositionedSetText(ambisonicSetOfOrder(1)), "ACN 0 - 3  (order 1)");
    EXPECT_EQ(unpositionedSetText(ambisonicSetOfOrder(7)), "ACN 0 - 63  (order 7)");
    EXPECT_EQ(unpositionedSetText(Set::stereo()), "");
    EXPECT_EQ(unpositionedSetText(Set::create7point1point4()), "");

    japaneseUi = true;
    // Only the word order is translated; the numbers stay.
    EXPECT_EQ(unpositionedSetText(ambisonicSetOfOrder(2)), "ACN 0 - 8  (" + tr("order") + " 2)");
    japaneseUi = false;
}

TEST(SpeakerTable, CellWidthRule)
{
    struct Case
    {
        int width;
        int columns;
        int cellWidth;
    };

    // The cases follow one rule: room is the width less 476, anything under 100 counts as 100, it
    // is divided by the column count and kept between 18 and 34, and no columns gives 30. E.g.
    // 1100 px and 32 columns leave 624, and 624 / 32 rounds down to 19.
    const Case cases[] = {
        {700, 20, 18},  // 224 / 20 = 11, raised to the smallest cell
        {1000, 0, 30},  // no speaker columns
        {200, 0, 30},   //
        {700, 10, 22},  // 224 / 10
        {816, 10, 34},  // exactly the largest cell
        {1400, 10, 34}, // 92, lowered to the largest cell
        {500, 5, 20},   // 24 is below 100, so 100 / 5
        {300, 3, 33},   // negative room counts as 100
        {1060, 32, 18}, // 584 / 32 = 18
        {1100, 32, 19}, // 624 / 32
    };

    for (const auto& c : cases)
        EXPECT_EQ(SpeakerTable::cellWidthFor(c.width, c.columns), c.cellWidth)
            << c.width << " px, " << c.columns << " columns";
}
