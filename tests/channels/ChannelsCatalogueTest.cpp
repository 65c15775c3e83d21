/*
 * Pins the channel-format catalogue and the matrix short list to fixed expectations: each row's
 * name, channel count and category in order, no two rows sharing a set, and ambisonic rows of
 * orders 1 to 5 equal to JUCE's own sets. Each matrix entry must match its catalogue namesake.
 * formatNameOf must name a set by its catalogue row, fall back to JUCE's description for sets not
 * listed, and show a disabled set as "(off)".
 */
#include "channels/FormatCatalogue.h"
#include <algorithm>
#include <gtest/gtest.h>

namespace
{
// Only the channel count is compared against the catalogue, not the set itself.
struct CatalogueRow
{
    const char* name;
    int channels;
    const char* category;
};

// 58 rows in the order buildFormatCatalogue must produce them. Positions matter because other
// tests index the catalogue and count questions by its size. Ambisonic order n has (n+1)²
// channels, so order 1 gives 4 and order 7 gives 64.
const CatalogueRow expectedCatalogue[] = {
    {"Mono", 1, "Basic"},
    {"Stereo", 2, "Basic"},
    {"LCR", 3, "Basic"},
    {"LRS", 3, "Basic"},
    {"LCRS", 4, "Basic"},
    {"Quadraphonic", 4, "Surround"},
    {"5.0", 5, "Surround"},
    {"5.1", 6, "Surround"},
    {"6.0", 6, "Surround"},
    {"6.1", 7, "Surround"},
    {"6.0 Music", 6, "Surround"},
    {"6.1 Music", 7, "Surround"},
    {"7.0", 7, "Surround"},
    {"7.1", 8, "Surround"},
    {"7.0 SDDS", 7, "Surround"},
    {"7.1 SDDS", 8, "Surround"},
    {"Pentagonal", 5, "Surround"},
    {"Hexagonal", 6, "Surround"},
    {"Octagonal", 8, "Surround"},
    {"5.0.2", 7, "Immersive (Atmos / 3D)"},
    {"5.1.2", 8, "Immersive (Atmos / 3D)"},
    {"5.0.4", 9, "Immersive (Atmos / 3D)"},
    {"5.1.4", 10, "Immersive (Atmos / 3D)"},
    {"7.0.2", 9, "Immersive (Atmos / 3D)"},
    {"7.1.2", 10, "Immersive (Atmos / 3D)"},
    {"7.0.4", 11, "Immersive (Atmos / 3D)"},
    {"7.1.4 (Atmos)", 12, "Immersive (Atmos / 3D)"},
    {"7.0.6", 13, "Immersive (Atmos / 3D)"},
    {"7.1.6", 14, "Immersive (Atmos / 3D)"},
    {"9.0.4", 13, "Immersive (Atmos / 3D)"},
    {"9.1.4", 14, "Immersive (Atmos / 3D)"},
    {"9.0.6", 15, "Immersive (Atmos / 3D)"},
    {"9.1.6 (Atmos)", 16, "Immersive (Atmos / 3D)"},
    {"9.0.4 ITU", 13, "Immersive (Atmos / 3D)"},
    {"9.1.4 ITU", 14, "Immersive (Atmos / 3D)"},
    {"9.0.6 ITU", 15, "Immersive (Atmos / 3D)"},
    {"9.1.6 ITU", 16, "Immersive (Atmos / 3D)"},
    {"CUBE 4+4", 8, "Immersive (Atmos / 3D)"},
    {"22.2-like", 23, "Immersive (Atmos / 3D)"},
    {"Ambisonic order 1", 4, "Ambisonic"},
    {"Ambisonic order 2", 9, "Ambisonic"},
    {"Ambisonic order 3", 16, "Ambisonic"},
    {"Ambisonic order 4", 25, "Ambisonic"},
    {"Ambisonic order 5", 36, "Ambisonic"},
    {"Ambisonic order 6", 49, "Ambisonic"},
    {"Ambisonic order 7", 64, "Ambisonic"},
    {"Discrete 1ch", 1, "Discrete"},
    {"Discrete 2ch", 2, "Discrete"},
    {"Discrete 3ch", 3, "Discrete"},
    {"Discrete 4ch", 4, "Discrete"},
    {"Discrete 6ch", 6, "Discrete"},
    {"Discrete 8ch", 8, "Discrete"},
    {"Discrete 12ch", 12, "Discrete"},
    {"Discrete 16ch", 16, "Discrete"},
    {"Discrete 24ch", 24, "Discrete"},
    {"Discrete 32ch", 32, "Discrete"},
    {"Discrete 48ch", 48, "Discrete"},
    {"Discrete 64ch", 64, "Discrete"},
};
} // namespace

TEST(ChannelsCatalogue, RowsHaveTheirNamesChannelCountsAndCategoriesInOrder)
{
    const auto catalogue = buildFormatCatalogue();
    // Asserting the size first keeps the loop from reading past expectedCatalogue when the
    // catalogue is longer.
    ASSERT_EQ(catalogue.size(), std::size(expectedCatalogue));

    for (size_t i = 0; i < catalogue.size(); ++i)
    {
        SCOPED_TRACE(expectedCatalogue[i].name);
        EXPECT_EQ(catalogue[i].name, expectedCatalogue[i].name);
        EXPECT_EQ(catalogue[i].channels.size(), expectedCatalogue[i].channels);
        EXPECT_EQ(catalogue[i].category, expectedCatalogue[i].category);
    }
}

TEST(ChannelsCatalogue, NoTwoRowsShareASetAndAmbisonicRowsAreJucesSets)
{
    const auto catalogue = buildFormatCatalogue();

    // Each pair is compared once (j < i), so 58 rows give 58 × 57 / 2 = 1653 comparisons; a shared
    // set would give formatNameOf two names for one set.
    for (size_t i = 0; i < catalogue.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            EXPECT_FALSE(catalogue[i].channels == catalogue[j].channels)
                << catalogue[i].name << " equals " << catalogue[j].name;

    // JUCE 7.0.5 only builds ambisonic sets up to order 5 without complaint; those must be its own sets.
    for (int order = 1; order <= 5; ++order)
        EXPECT_TRUE(catalogue[(size_t)38 + (size_t)order].channels ==
                    juce::AudioChannelSet::ambisonic(order));
}

TEST(ChannelsCatalogue, MatrixListIsTheShortListInCatalogueOrder)
{
    // 23 names, a subset kept in catalogue order; the fixture tests count matrix questions as 23 ×
    // 23.
    const char* expected[] = {"Mono",
                              "Stereo",
                              "LCR",
                              "LCRS",
                              "Quadraphonic",
                              "5.0",
                              "5.1",
                              "6.1",
                              "7.0",
                              "7.1",
                              "5.1.2",
                              "5.1.4",
                              "7.1.2",
                              "7.1.4 (Atmos)",
                              "7.1.6",
                              "9.1.4",
                              "9.1.6 (Atmos)",
                              "CUBE 4+4",
                              "Ambisonic order 1",
                              "Ambisonic order 3",
                              "Discrete 8ch",
                              "Discrete 16ch",
                              "Discrete 32ch"};
    const auto matrix = buildMatrixFormats();
    const auto catalogue = buildFormatCatalogue();
    ASSERT_EQ(matrix.size(), std::size(expected));

    for (size_t i = 0; i < matrix.size(); ++i)
    {
        EXPECT_EQ(matrix[i].name, expected[i]);
        // The row is found by name, not position, because the matrix skips catalogue rows.
        const auto row = std::find_if(catalogue.begin(), catalogue.end(),
                                      [&](const ChannelFormat& f) { return f.name == matrix[i].name; });
        ASSERT_NE(row, catalogue.end());
        EXPECT_TRUE(row->channels == matrix[i].channels) << expected[i];
        EXPECT_EQ(row->category, matrix[i].category);
    }
}

TEST(ChannelsCatalogue, FormatNameOfUsesTheCatalogueThenJucesDescription)
{
    using Set = juce::AudioChannelSet;
    // Eight named channels make up the set the CUBE 4+4 row must hold, so formatNameOf can only
    // name it by finding it in the catalogue.
    Set cube;
    for (auto type : {Set::left, Set::right, Set::leftSurroundRear, Set::rightSurroundRear, Set::topFrontLeft,
                      Set::topFrontRight, Set::topRearLeft, Set::topRearRight})
        cube.addChannel(type);

    const struct
    {
        Set set;
        const char* name;
    } cases[] = {
        {Set::disabled(), "(off)"},
        {Set::mono(), "Mono"},
        {Set::stereo(), "Stereo"},
        {Set::create7point1point4(), "7.1.4 (Atmos)"},
        {Set::create7point1(), "7.1"},
        {Set::discreteChannels(2), "Discrete 2ch"},
        {Set::ambisonic(3), "Ambisonic order 3"},
        {cube, "CUBE 4+4"},
        // Not in the catalogue: JUCE describes them.
        {Set::discreteChannels(5), "Discrete #5"},
        {Set::ambisonic(0), "0th Order Ambisonics"},
    };

    for (const auto& c : cases)
        EXPECT_EQ(formatNameOf(c.set), c.name) << c.set.getDescription();
}
