/*
 * Builds the fixed list of channel formats the analysis asks about, grouped by category in a
 * stable order, and derives the smaller matrix list and the name lookup from it. Each public
 * function rebuilds the catalogue from scratch. buildMatrixFormats and formatNameOf therefore
 * depend on the exact names and order that buildFormatCatalogue produces. Most sets come from JUCE
 * factories, and immersive layouts without one are assembled type by type with setOf.
 */
#include "channels/FormatCatalogue.h"
#include "channels/AmbisonicSets.h"

namespace
{
using Set = juce::AudioChannelSet;

// Adds each listed type to an empty set. A JUCE channel set records which types it holds, so
// listing the same types in another order gives an equal set.
Set setOf(std::initializer_list<Set::ChannelType> types)
{
    Set set;

    for (auto type : types)
        set.addChannel(type);

    return set;
}

// Adds 19 rows, five Basic and fourteen Surround, all from JUCE factory functions.
void addBasicAndSurround(std::vector<ChannelFormat>& rows)
{
    const juce::String basic = "Basic", surround = "Surround";

    rows.push_back({"Mono", basic, Set::mono()});
    rows.push_back({"Stereo", basic, Set::stereo()});
    rows.push_back({"LCR", basic, Set::createLCR()});
    rows.push_back({"LRS", basic, Set::createLRS()});
    rows.push_back({"LCRS", basic, Set::createLCRS()});

    rows.push_back({"Quadraphonic", surround, Set::quadraphonic()});
    rows.push_back({"5.0", surround, Set::create5point0()});
    rows.push_back({"5.1", surround, Set::create5point1()});
    rows.push_back({"6.0", surround, Set::create6point0()});
    rows.push_back({"6.1", surround, Set::create6point1()});
    rows.push_back({"6.0 Music", surround, Set::create6point0Music()});
    rows.push_back({"6.1 Music", surround, Set::create6point1Music()});
    rows.push_back({"7.0", surround, Set::create7point0()});
    rows.push_back({"7.1", surround, Set::create7point1()});
    rows.push_back({"7.0 SDDS", surround, Set::create7point0SDDS()});
    rows.push_back({"7.1 SDDS", surround, Set::create7point1SDDS()});
    rows.push_back({"Pentagonal", surround, Set::pentagonal()});
    rows.push_back({"Hexagonal", surround, Set::hexagonal()});
    rows.push_back({"Octagonal", surround, Set::octagonal()});
}

// Adds 20 Immersive rows. The one- to three-letter aliases below only shorten the hand-built type
// lists.
void addImmersive(std::vector<ChannelFormat>& rows)
{
    const juce::String immersive = "Immersive (Atmos / 3D)";
    constexpr auto L = Set::left, R = Set::right, C = Set::centre, Lfe = Set::LFE;
    constexpr auto Ls = Set::leftSurround, Rs = Set::rightSurround, Lc = Set::leftCentre,
                   Rc = Set::rightCentre;
    constexpr auto Cs = Set::centreSurround, Lss = Set::leftSurroundSide, Rss = Set::rightSurroundSide;
    constexpr auto Lsr = Set::leftSurroundRear, Rsr = Set::rightSurroundRear, Lw = Set::wideLeft,
                   Rw = Set::wideRight;
    constexpr auto Tm = Set::topMiddle, Tfl = Set::topFrontLeft, Tfc = Set::topFrontCentre,
                   Tfr = Set::topFrontRight;
    constexpr auto Trl = Set::topRearLeft, Trc = Set::topRearCentre, Trr = Set::topRearRight;
    constexpr auto Tsl = Set::topSideLeft, Tsr = Set::topSideRight, Lfe2 = Set::LFE2;

    // JUCE 7.0.5 has no factory for 5.0.2, 5.0.4, 7.0.6, 9.0.4, 9.1.4 and 9.0.6; these are built from their
    // types.
    rows.push_back({"5.0.2", immersive, setOf({L, R, C, Ls, Rs, Tsl, Tsr})});
    rows.push_back({"5.1.2", immersive, Set::create5point1point2()});
    rows.push_back({"5.0.4", immersive, setOf({L, R, C, Ls, Rs, Tfl, Tfr, Trl, Trr})});
    rows.push_back({"5.1.4", immersive, Set::create5point1point4()});
    rows.push_back({"7.0.2", immersive, Set::create7point0point2()});
    rows.push_back({"7.1.2", immersive, Set::create7point1point2()});
    rows.push_back({"7.0.4", immersive, Set::create7point0point4()});
    rows.push_back({"7.1.4 (Atmos)", immersive, Set::create7point1point4()});
    // 7.0.6 is built from 13 types: seven at ear level and six on top, with no LFE.
    rows.push_back({"7.0.6", immersive, setOf({L, R, C, Lss, Rss, Lsr, Rsr, Tfl, Tfr, Tsl, Tsr, Trl, Trr})});
    rows.push_back({"7.1.6", immersive, Set::create7point1point6()});
    rows.push_back({"9.0.4", immersive, setOf({L, R, C, Lss, Rss, Lsr, Rsr, Lw, Rw, Tfl, Tfr, Trl, Trr})});
    rows.push_back(
        {"9.1.4", immersive, setOf({L, R, C, Lfe, Lss, Rss, Lsr, Rsr, Lw, Rw, Tfl, Tfr, Trl, Trr})});
    rows.push_back(
        {"9.0.6", immersive, setOf({L, R, C, Lss, Rss, Lsr, Rsr, Lw, Rw, Tfl, Tfr, Tsl, Tsr, Trl, Trr})});
    rows.push_back({"9.1.6 (Atmos)", immersive, Set::create9point1point6()});
    // The ITU variants use Ls/Rs plus Lc/Rc where the plain 9.x rows use rear surrounds and wides.
    // They are different sets, so each is asked separately.
    rows.push_back({"9.0.4 ITU", immersive, setOf({L, R, C, Ls, Rs, Lc, Rc, Lss, Rss, Tfl, Tfr, Trl, Trr})});
    rows.push_back(
        {"9.1.4 ITU", immersive, setOf({L, R, C, Lfe, Ls, Rs, Lc, Rc, Lss, Rss, Tfl, Tfr, Trl, Trr})});
    rows.push_back(
        {"9.0.6 ITU", immersive, setOf({L, R, C, Ls, Rs, Lc, Rc, Lss, Rss, Tfl, Tfr, Trl, Trr, Tsl, Tsr})});
    rows.push_back({"9.1.6 ITU", immersive,
                    setOf({L, R, C, Lfe, Ls, Rs, Lc, Rc, Lss, Rss, Tfl, Tfr, Trl, Trr, Tsl, Tsr})});
    rows.push_back({"CUBE 4+4", immersive, setOf({L, R, Lsr, Rsr, Tfl, Tfr, Trl, Trr})});
    // Built from 23 types, including both LFE and LFE2 and the wide pair.
    rows.push_back({"22.2-like", immersive, setOf({L,   R,   C,   Lfe, Lsr, Rsr, Lc,  Rc,  Cs,   Lss, Rss, Tm,
                                                   Tfl, Tfc, Tfr, Tsl, Tsr, Trl, Trc, Trr, Lfe2, Lw,  Rw})});
}

// Adds seven ambisonic rows for orders 1 to 7, then twelve discrete rows from 1 to 64 channels.
void addAmbisonicAndDiscrete(std::vector<ChannelFormat>& rows)
{
    for (int order = 1; order <= 7; ++order)
        rows.push_back({"Ambisonic order " + juce::String(order), "Ambisonic", ambisonicSetOfOrder(order)});

    for (int count : {1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64})
        rows.push_back({"Discrete " + juce::String(count) + "ch", "Discrete", Set::discreteChannels(count)});
}
} // namespace

std::vector<ChannelFormat> buildFormatCatalogue()
{
    std::vector<ChannelFormat> rows;
    // 58 = 19 Basic and Surround + 20 Immersive + 7 Ambisonic + 12 Discrete, which is the count
    // the header promises.
    rows.reserve(58);
    addBasicAndSurround(rows);
    addImmersive(rows);
    addAmbisonicAndDiscrete(rows);
    return rows;
}

std::vector<ChannelFormat> buildMatrixFormats()
{
    // These must equal catalogue names exactly, suffixes such as "(Atmos)" included. A name that
    // matches no row is dropped without notice and the grid loses that row and column. The order
    // of this list does not matter.
    const juce::StringArray matrixNames{"Mono",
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

    std::vector<ChannelFormat> result;

    // Filtering the full catalogue keeps the matrix formats in catalogue order and gives them the
    // catalogue's exact sets.
    for (auto& row : buildFormatCatalogue())
        if (matrixNames.contains(row.name))
            result.push_back(row);

    return result;
}

juce::String formatNameOf(const juce::AudioChannelSet& set)
{
    // A disabled set is named "(off)" before any row is compared.
    if (set.isDisabled())
        return "(off)";

    // Linear search over a freshly built catalogue, where the first equal row wins. Example:
    // Set::create7point1point4() yields "7.1.4 (Atmos)".
    for (auto& row : buildFormatCatalogue())
        if (row.channels == set)
            return row.name;

    // Sets matching no row fall back to JUCE's own description.
    return set.getDescription();
}
