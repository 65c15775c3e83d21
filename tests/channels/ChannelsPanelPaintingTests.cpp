/*
 * Renders the Info tab, the speaker tables and the IN x OUT grid of one analysed plug-in, first in
 * English and then in Japanese, saves every image and checks pixels at positions worked out from
 * the components' own layout constants such as headerHeight, rowHeight, cellWidthFor and
 * cellSizeFor. paintTabsOf installs the program's look, analyses the bundle, finishes the probe
 * and runs the test's own checks on it before paintTabs draws both languages. Two pieces of global
 * state are touched, japaneseUi and the default LookAndFeel, and both are put back before
 * returning.
 */
#include "channels/ChannelsPanel.h"

#include "analysis/AnalysedPlugin.h"
#include "analysis/InfoImageChecks.h"
#include "analysis/InfoReport.h"
#include "look/KorvaneLookAndFeel.h"
#include "look/LanguageTable.h"
#include "look/Palette.h"

#include <gtest/gtest.h>

// Paints the Info tab and both Channels views of analysed plug-ins in English and Japanese, checks colours
// and geometry in the pixels and keeps the images (KORVANE_ARTEFACT_DIR/<plug-in>-<language>-<view>.png).

namespace
{
constexpr int panelWidth = 1240;
constexpr int panelHeight = 760;
const auto pageBackground = juce::Colour(Palette::background);
// Accepted cells are drawn in this green at 85% opacity over whatever lies below, so expected
// fills use overlaidWith rather than the plain palette colour.
const auto cellGreen = juce::Colour(Palette::green).withAlpha(0.85f);

// Checks one SpeakerTable inside a full-panel image: heading text, header strip, then each row
// that fits above the table's bottom edge. Positions are absolute in the image, so every one
// starts from the table's bounds.
void expectTablePainted(const juce::Image& image, SpeakerTable& table)
{
    SCOPED_TRACE(table.getDirection() == inputDirection ? "input table" : "output table");
    const auto origin = table.getBounds().getPosition();
    const auto& rows = table.getRows();
    const auto& columns = table.getColumns();
    // The same width rule the table uses (700 px with 20 columns gives 18), so expected cell
    // positions follow any change to it.
    const auto s = SpeakerTable::cellWidthFor(table.getWidth(), static_cast<int>(columns.size()));

    EXPECT_LE(closestPixel(image, {origin.x + 4, origin.y, 200, 20}, juce::Colour(Palette::heading)),
              textTolerance);
    EXPECT_LE(colourDistance(image.getPixelAt(origin.x + 4, origin.y + 21), juce::Colour(0xff2a2a2a)), 2);
    EXPECT_LE(closestPixel(image, {origin.x + 12, origin.y + 20, 150, 24}, juce::Colour(Palette::orange)),
              textTolerance);

    // Rows sit in the list below the header, inside its one-pixel outline.
    const auto rowLeft = origin.x + 1;
    // Rows that would cross the outline are clipped in the 760-pixel render, so the loop stops
    // there rather than checking hidden rows.
    const auto listBottom = table.getBottom() - 1;

    for (size_t n = 0; n < rows.size(); ++n)
    {
        // n counts heading rows too, so row 3 starts three row heights below the first, after the
        // header and the one-pixel outline.
        const auto top =
            origin.y + SpeakerTable::headerHeight + 1 + SpeakerTable::rowHeight * static_cast<int>(n);

        if (top + SpeakerTable::rowHeight > listBottom)
            break;

        const auto& row = rows[n];
        SCOPED_TRACE(row.isHeader ? "heading " + row.heading : row.name);

        if (row.isHeader)
        {
            EXPECT_LE(colourDistance(image.getPixelAt(rowLeft + 2, top + 2), juce::Colour(0xff2f2f2f)), 2);
            EXPECT_LE(closestPixel(image, {rowLeft + 10, top, 200, 21}, juce::Colour(Palette::heading)),
                      textTolerance);
            continue;
        }

        // Banding follows the row index including headings: odd indices get a faint white overlay,
        // even ones show the page background.
        const auto band =
            n % 2 == 1 ? blended(Palette::background, juce::Colour(0x0cffffff)) : pageBackground;
        EXPECT_LE(colourDistance(image.getPixelAt(rowLeft + 2, top + 2), band), 2);
        EXPECT_LE(closestPixel(image, {rowLeft + 12, top, 150, 21}, juce::Colour(Palette::orange)),
                  textTolerance);

        // Discrete and ambisonic formats have no speaker cells; their channel range is written as
        // text to the right of all columns, so only that text is checked.
        if (unpositionedSetText(row.channels).isNotEmpty())
        {
            // Text starts 8 pixels after the cells, which begin 204 into the row; e.g. 10 columns
            // of 22 px put it at rowLeft + 432.
            const auto textX = rowLeft + static_cast<int>(columns.size()) * s + 212;
            EXPECT_LE(closestPixel(image, {textX, top, 220, 21}, juce::Colour(Palette::text)), textTolerance);
            continue;
        }

        for (size_t i = 0; i < columns.size(); ++i)
        {
            // Each cell leaves one pixel free on the left and top and one on the right, so a
            // 22-pixel column gives a 20 x 19 fill whose top-left pixel is sampled.
            const juce::Rectangle<int> cell(rowLeft + 204 + s * static_cast<int>(i) + 1, top + 1, s - 2, 19);
            const auto channel = vstChannelNumberOf(row.channels, columns[i]);
            const auto fill = channel > 0 ? band.overlaidWith(cellGreen) : juce::Colour(0xff262626);
            EXPECT_LE(colourDistance(image.getPixelAt(cell.getX(), cell.getY()), fill), 2) << "column " << i;

            if (channel > 0)
            {
                // An accepted cell must also hold a pixel near the dark text colour, with a looser
                // bound of 60 than textTolerance.
                EXPECT_LE(closestPixel(image, cell, juce::Colour(0xff0c2a16)), 60) << "column " << i;
            }
        }
    }
}

// Checks the grid: title, upright column names ending on a shared baseline, a row label per format
// and one cell per pair coloured from probe.matrix.
void expectGridPainted(const juce::Image& image, const InOutMatrixView& view, const PluginProbe& probe)
{
    const auto origin = view.getBounds().getPosition();
    const auto n = static_cast<int>(probe.matrixFormats.size());
    const auto c = InOutMatrixView::cellSizeFor(view.getWidth(), view.getHeight(), n);
    const auto baseline = origin.y + InOutMatrixView::namesBaseline;

    EXPECT_LE(closestPixel(image, {origin.x + 8, origin.y + 4, 300, 18}, juce::Colour(Palette::heading)),
              textTolerance);

    // The column names read upwards and end on the baseline; nothing lies between them and the first row.
    EXPECT_EQ(countMarkedPixels(image, {origin.x + 139, baseline, c * n, 129 - 124}, pageBackground), 0);

    for (int j = 0; j < n; ++j)
    {
        // Each column's name area is the 92 pixels above the baseline, one pixel narrower than the
        // cell; marks in its lowest 10 pixels show the text reaches the baseline.
        const juce::Rectangle<int> column(origin.x + 139 + c * j, baseline - 92, c - 1, 92);
        EXPECT_GT(countMarkedPixels(image, column.withTrimmedTop(82), pageBackground), 0)
            << probe.matrixFormats[static_cast<size_t>(j)].name;
        EXPECT_LE(closestPixel(image, column, juce::Colour(Palette::label)), textTolerance);
    }

    for (int r = 0; r < n; ++r)
    {
        // Rows and cells start 129 pixels below the view's top; the label box runs from x + 8 for
        // 124 pixels, ending before the cells at x + 139.
        const auto y = origin.y + 129 + c * r;
        EXPECT_GT(countMarkedPixels(image, {origin.x + 8, y - 1, 124, c}, pageBackground), 0) << "row " << r;

        for (int j = 0; j < n; ++j)
        {
            // matrix is indexed [row][column] over matrixFormats in both directions, so the grid
            // is square.
            const auto accepted = probe.matrix[static_cast<size_t>(r)][static_cast<size_t>(j)];
            const auto fill = accepted ? pageBackground.overlaidWith(cellGreen) : juce::Colour(0xff2a2a2a);
            EXPECT_LE(colourDistance(image.getPixelAt(origin.x + 139 + c * j, y), fill), 2)
                << "row " << r << ", column " << j;
        }
    }
}

// Paints and checks the three images of one language; the components are made after the language is set,
// as the session page makes them.
void paintTabs(const PluginProbe& probe, const juce::String& name, bool japanese)
{
    SCOPED_TRACE(japanese ? "Japanese" : "English");
    japaneseUi = japanese;
    juce::Typeface::clearTypefaceCache(); // the look picks the typeface by language, as on a language switch
    const juce::String prefix = name + (japanese ? "-ja" : "-en");

    KeyValueList info;
    const auto rows = buildInfoRows(probe, true, true);
    info.setRows(rows);
    // Each info row is 22 pixels plus 2 for the outline; 10 rows render 222 pixels high, so none
    // is cut off.
    const auto infoImage = renderComponent(info, panelWidth, 2 + 22 * static_cast<int>(rows.size()));
    EXPECT_TRUE(saveArtefact(infoImage, prefix + "-info"));
    expectInfoRowsPainted(infoImage, rows);

    ChannelsPanel panel;
    panel.setProbe(probe);
    // The fixed panel height clips long tables, so this render only checks the rows that fit.
    const auto tables = renderComponent(panel, panelWidth, panelHeight);
    EXPECT_TRUE(saveArtefact(tables, prefix + "-channels"));
    expectTablePainted(tables, panel.getInputTable());
    expectTablePainted(tables, panel.getOutputTable());

    // Tall enough for every row of both tables, so that the discrete and ambisonic rows are checked too.
    const auto rowsShown = std::max(panel.getInputTable().getNumRows(), panel.getOutputTable().getNumRows());
    // Each table needs its header, 2 outline pixels and every row; 80 spare pixels are added on
    // top for the rest of the panel.
    const auto allRows = renderComponent(
        panel, panelWidth, 2 * (SpeakerTable::headerHeight + 2 + SpeakerTable::rowHeight * rowsShown) + 80);
    EXPECT_TRUE(saveArtefact(allRows, prefix + "-channels-all"));
    expectTablePainted(allRows, panel.getInputTable());
    expectTablePainted(allRows, panel.getOutputTable());

    panel.showSpeakerTables(false);
    const auto grid = renderComponent(panel, panelWidth, panelHeight);
    EXPECT_TRUE(saveArtefact(grid, prefix + "-grid"));
    expectGridPainted(grid, panel.getMatrixView(), probe);

    japaneseUi = false;
}

void paintTabsOf(const juce::File& bundle, const juce::String& name,
                 const std::function<void(const PluginProbe&)>& expectResults)
{
    // The program's look, so that JUCE's own controls draw Japanese text as they do in the program.
    KorvaneLookAndFeel look;
    juce::LookAndFeel::setDefaultLookAndFeel(&look);
    // Declared after look, so it runs first and clears the default before look is destroyed; it
    // also runs when ASSERT_NE returns early.
    const juce::ScopeGuard restoreLook{[] { juce::LookAndFeel::setDefaultLookAndFeel(nullptr); }};

    AnalysedPlugin plugin(bundle);
    ASSERT_NE(plugin.probe, nullptr);
    plugin.finish();
    expectResults(*plugin.probe);

    for (const auto japanese : {false, true})
        paintTabs(*plugin.probe, name, japanese);
}
} // namespace

TEST(ChannelsPanel, PaintsTheTabsOfTheFaultyPlugIn)
{
    // The probe checks run before any painting, so an analysis that differs fails there rather
    // than in pixel checks.
    paintTabsOf(FixtureHost::bundle("Faulty"), "Faulty",
                [](const PluginProbe& probe)
                {
                    // Red rows for the failures, green ones for the rest; one stereo format only.
                    EXPECT_FALSE(probe.rateResults[3].ok);
                    EXPECT_TRUE(probe.rateResults[6].ok);
                    EXPECT_EQ(probe.layoutResults[1].name, "Stereo");
                    EXPECT_TRUE(probe.matrix[1][1]);
                });
}

TEST(ChannelsPanel, PaintsTheTabsOfTheSurroundEchoPlugIn)
{
    paintTabsOf(FixtureHost::bundle("SurroundEcho"), "SurroundEcho",
                [](const PluginProbe& probe)
                {
                    // Every format and every pair: all columns of speakers, an all-green grid.
                    for (const auto& row : probe.matrix)
                        EXPECT_EQ(std::count(row.begin(), row.end(), true), 23);
                });
}

TEST(ChannelsPanel, PaintsTheTabsOfTheSynthPlugIn)
{
    paintTabsOf(FixtureHost::bundle("Synth"), "Synth",
                [](const PluginProbe& probe)
                {
                    // A separate input table built from the same probe: an instrument shows no
                    // input rows at all.
                    SpeakerTable input(inputDirection);
                    input.setProbe(probe);
                    EXPECT_EQ(input.getNumRows(), 0);
                    EXPECT_EQ(input.countFormatRows(), 0);
                    EXPECT_TRUE(probe.isInstrument);
                });
}

TEST(ChannelsPanel, PaintsTheTabsOfAThirdPartyCompressor)
{
    const juce::File bundle("/usr/lib/vst3/ZamComp.vst3");

    // The test only runs where that system path exists and skips otherwise.
    if (!bundle.exists())
        GTEST_SKIP() << "zam-plugins is not installed";

    paintTabsOf(bundle, "ZamComp",
                [](const PluginProbe& probe)
                {
                    EXPECT_EQ(probe.stepLabel, "done");
                    EXPECT_FALSE(probe.layoutResults.empty());
                });
}
