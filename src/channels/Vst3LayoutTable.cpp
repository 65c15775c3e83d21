/*
 * Holds the 32 VST3 speaker arrangements as a table built once. makeRow stores each arrangement
 * mask with its channel order and adds the same types to an AudioChannelSet. find can then match
 * an incoming set against a row whatever order the set lists its channels in. rows() creates the
 * table on its first call and returns the same vector ever after. find walks that vector in order
 * and hands out pointers into it, which stay valid because the vector is never changed.
 */
#include "channels/Vst3LayoutTable.h"

namespace
{
using Set = juce::AudioChannelSet;

Vst3LayoutTable::Row makeRow(juce::uint64 arrangement, std::vector<Set::ChannelType> channelOrder)
{
    Vst3LayoutTable::Row row;
    row.arrangement = arrangement;
    row.channelOrder = std::move(channelOrder);

    // channels is derived from channelOrder, so the two can never disagree about which speakers a
    // row has.
    for (auto type : row.channelOrder)
        row.channels.addChannel(type);

    return row;
}

std::vector<Vst3LayoutTable::Row> buildRows()
{
    // Short local aliases keep each row readable as a speaker list next to its mask.
    constexpr auto L = Set::left, R = Set::right, C = Set::centre, Lfe = Set::LFE;
    constexpr auto Ls = Set::leftSurround, Rs = Set::rightSurround, Lc = Set::leftCentre,
                   Rc = Set::rightCentre;
    constexpr auto Cs = Set::centreSurround, Lss = Set::leftSurroundSide, Rss = Set::rightSurroundSide;
    constexpr auto Lsr = Set::leftSurroundRear, Rsr = Set::rightSurroundRear;
    constexpr auto Tfl = Set::topFrontLeft, Tfr = Set::topFrontRight, Trl = Set::topRearLeft,
                   Trr = Set::topRearRight;
    constexpr auto Tsl = Set::topSideLeft, Tsr = Set::topSideRight, Lw = Set::wideLeft, Rw = Set::wideRight;

    // JUCE's 7.0 and 7.1 ("Music") sets have no Ls/Rs: their rear pair takes the VST3 Ls/Rs bits and the side
    // pair the Sl/Sr bits. The 9.x rows with Lw/Rw are the wide-speaker arrangements of current VST3 SDKs.
    return {
        makeRow(0x80000, {C}),
        makeRow(0x3, {L, R}),
        makeRow(0x7, {L, R, C}),
        makeRow(0x103, {L, R, Cs}),
        makeRow(0x107, {L, R, C, Cs}),
        makeRow(0x37, {L, R, C, Ls, Rs}),
        makeRow(0x3F, {L, R, C, Lfe, Ls, Rs}),
        makeRow(0x137, {L, R, C, Ls, Rs, Cs}),
        makeRow(0x13F, {L, R, C, Lfe, Ls, Rs, Cs}),
        makeRow(0x633, {L, R, Ls, Rs, Lss, Rss}),
        makeRow(0x63B, {L, R, Lfe, Ls, Rs, Lss, Rss}),
        makeRow(0x637, {L, R, C, Lsr, Rsr, Lss, Rss}),
        makeRow(0xF7, {L, R, C, Ls, Rs, Lc, Rc}),
        makeRow(0x63F, {L, R, C, Lfe, Lsr, Rsr, Lss, Rss}),
        makeRow(0xFF, {L, R, C, Lfe, Ls, Rs, Lc, Rc}),
        makeRow(0x33, {L, R, Ls, Rs}),
        makeRow(0x2D03F, {L, R, C, Lfe, Ls, Rs, Tfl, Tfr, Trl, Trr}),
        makeRow(0x2D037, {L, R, C, Ls, Rs, Tfl, Tfr, Trl, Trr}),
        makeRow(0x300063F, {L, R, C, Lfe, Lsr, Rsr, Lss, Rss, Tsl, Tsr}),
        makeRow(0x3000637, {L, R, C, Lsr, Rsr, Lss, Rss, Tsl, Tsr}),
        makeRow(0x2D63F, {L, R, C, Lfe, Lsr, Rsr, Lss, Rss, Tfl, Tfr, Trl, Trr}),
        makeRow(0x2D637, {L, R, C, Lsr, Rsr, Lss, Rss, Tfl, Tfr, Trl, Trr}),
        makeRow(0x302D63F, {L, R, C, Lfe, Lsr, Rsr, Lss, Rss, Tfl, Tfr, Trl, Trr, Tsl, Tsr}),
        makeRow(0x302D637, {L, R, C, Lsr, Rsr, Lss, Rss, Tfl, Tfr, Trl, Trr, Tsl, Tsr}),
        makeRow(0x180000000002D637, {L, R, C, Lsr, Rsr, Lss, Rss, Tfl, Tfr, Trl, Trr, Lw, Rw}),
        makeRow(0x180000000002D63F, {L, R, C, Lfe, Lsr, Rsr, Lss, Rss, Tfl, Tfr, Trl, Trr, Lw, Rw}),
        makeRow(0x180000000302D637, {L, R, C, Lsr, Rsr, Lss, Rss, Tfl, Tfr, Trl, Trr, Tsl, Tsr, Lw, Rw}),
        makeRow(0x180000000302D63F, {L, R, C, Lfe, Lsr, Rsr, Lss, Rss, Tfl, Tfr, Trl, Trr, Tsl, Tsr, Lw, Rw}),
        makeRow(0x2D6F7, {L, R, C, Ls, Rs, Lc, Rc, Lss, Rss, Tfl, Tfr, Trl, Trr}),
        makeRow(0x2D6FF, {L, R, C, Lfe, Ls, Rs, Lc, Rc, Lss, Rss, Tfl, Tfr, Trl, Trr}),
        makeRow(0x302D6F7, {L, R, C, Ls, Rs, Lc, Rc, Lss, Rss, Tfl, Tfr, Trl, Trr, Tsl, Tsr}),
        makeRow(0x302D6FF, {L, R, C, Lfe, Ls, Rs, Lc, Rc, Lss, Rss, Tfl, Tfr, Trl, Trr, Tsl, Tsr}),
    };
}
} // namespace

const std::vector<Vst3LayoutTable::Row>& Vst3LayoutTable::rows()
{
    // A function-local static is initialised once, even when several threads make the first call.
    // Later calls only read it.
    static const std::vector<Row> table = buildRows();
    return table;
}

const Vst3LayoutTable::Row* Vst3LayoutTable::find(const juce::AudioChannelSet& set)
{
    // Linear search in table order, so a set listed twice resolves to the earlier row.
    for (const auto& row : rows())
        if (row.channels == set)
            return &row;

    return nullptr;
}
