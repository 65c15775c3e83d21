/*
 * Checks ResponsePlot's axis labels and cursor readout, then drives a ResponsePanel through a real
 * ResponseRunner on fixture plug-ins. FixturePanel wires the panel's Measure action to the runner
 * and the runner's progress and result back to the panel; measured pumps the message loop until
 * the run ends. The panel tests check per-output messages, the status line and the set of CSV
 * files saved, including that a silent result writes none.
 */
#include "response/ResponsePanel.h"
#include "response/ResponsePlot.h"
#include "response/ResponseRunner.h"

#include "support/FixtureHost.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
// A panel showing the measurements of instances of one fixture, made at once and deleted at once; its
// "Measure" starts one.
struct FixturePanel
{
    explicit FixturePanel(const juce::String& name)
        : runner({[this, name] { return host.load(name); }, {}, {}}, [] { return 48000.0; })
    {
        panel.setSize(1260, 700);
        panel.onMeasure = [this] { runner.measure(); };
        runner.onProgress = [this](const juce::String& label, double progress)
        { panel.showProgress(label, progress); };
        runner.onFinished = [this](const ResponseResult& result) { panel.showResult(result); };
    }

    bool measured()
    {
        panel.onMeasure();
        // Measuring goes through the message loop, so it is pumped for up to 60 s until the runner
        // stops, and a result must then be on show.
        return pumpUntil([this] { return !runner.isMeasuring(); }, 60000) &&
               panel.getShownResult() != nullptr;
    }

    FixtureHost host;
    ResponseRunner runner;
    ResponsePanel panel;
};
} // namespace

TEST(ResponsePlot, AxisLabelsAndReadout)
{
    using Scale = ResponsePlot::Scale;
    // The last field of an axis is 0 here and 1 on the categories axis below, where 3 is labelled
    // "H3".
    const ResponsePlot::Axis hz{10.0, 24000.0, Scale::logarithmic, "Hz", 0.0};
    const ResponsePlot::Axis db{-24.0, 6.0, Scale::linear, "dB", 0.0};

    struct Case
    {
        double value;
        ResponsePlot::Axis axis;
        const char* label;
    };

    for (const auto& c :
         {Case{20.0, hz, "20"}, Case{1000.0, hz, "1k"}, Case{20000.0, hz, "20k"}, Case{-6.0, db, "-6"},
          Case{0.0, db, "0"}, Case{3.0, {0.5, 9.5, Scale::categories, {}, 1.0}, "H3"}})
        EXPECT_EQ(ResponsePlot::axisLabel(c.value, c.axis), c.label);

    ResponsePlot plot("Magnitude");
    plot.setAxes(hz, db);
    plot.setCurves({{"Out 1", 0xff4d8fcf, {100.0, 1000.0, 10000.0}, {0.0, -3.0, -40.0}, false}});
    // Between two points on a log axis the value moves with the logarithm of the frequency.
    EXPECT_EQ(plot.readoutAt(1000.0), "1.00 kHz   Out 1: -3.00 dB");
    // Halfway between 1000 and 10000 Hz on the log axis is √(1000 · 10000) ≈ 3162 Hz, where the
    // value reads halfway between -3 and -40: -21.5 dB.
    EXPECT_EQ(plot.readoutAt(std::sqrt(1000.0 * 10000.0)), "3.16 kHz   Out 1: -21.50 dB");
    // 50 Hz lies below the curve's first point, so there is nothing to read.
    EXPECT_EQ(plot.readoutAt(50.0), "");
}

TEST(ResponsePanel, MeasuresOnLoopTurnsAndSavesOneCsvPerPlot)
{
    FixturePanel fixture("Gain");
    ASSERT_TRUE(fixture.measured());
    const auto& charts = fixture.panel.getCharts();
    EXPECT_TRUE(charts.magnitude.getMessage().isEmpty());
    ASSERT_EQ(charts.magnitude.getCurves().size(), 1u);
    EXPECT_TRUE(fixture.panel.getStatusText().startsWith("Measured at 48000 Hz in "));

    // Output 2 of the Gain does not hear input 1: its frequency plots say so; its dynamics are measured.
    fixture.panel.selectOutputChannel(1);
    EXPECT_EQ(charts.magnitude.getMessage(), "no answer from input 1 on this output");
    EXPECT_TRUE(charts.staticCurve.getMessage().isEmpty());

    const juce::TemporaryFile folder;
    ASSERT_EQ(fixture.panel.saveCsv(folder.getFile()), "");
    const juce::StringArray expected{
        "response-magnitude.csv", "response-phase.csv",        "response-group-delay.csv", "response-thd.csv",
        "response-harmonics.csv", "response-static-curve.csv", "response-step.csv"};

    for (const auto& name : expected)
        EXPECT_TRUE(folder.getFile().getChildFile(name).existsAsFile()) << name;

    // Exactly the seven expected files, and nothing else.
    EXPECT_EQ(folder.getFile().findChildFiles(juce::File::findFiles, false).size(), expected.size());
    juce::StringArray magnitude;
    magnitude.addLines(folder.getFile().getChildFile("response-magnitude.csv").loadFileAsString());
    EXPECT_EQ(magnitude[0], "frequency_hz,magnitude_db_out1,magnitude_db_out2");
    // contains matches whole lines, so the row reads exactly "1000,-6.0206,": output 2's column is
    // left empty because it has no answer.
    EXPECT_TRUE(magnitude.contains("1000,-6.0206,")) << magnitude.joinIntoString("\n").substring(0, 400);
    folder.getFile().deleteRecursively();
}

TEST(ResponsePanel, SilentPluginGivesTheReasonInEveryPlot)
{
    FixturePanel fixture("Silent");
    ASSERT_TRUE(fixture.measured());
    const auto& charts = fixture.panel.getCharts();

    for (const auto* plot : {&charts.magnitude, &charts.phase, &charts.groupDelay, &charts.distortion,
                             &charts.harmonics, &charts.staticCurve, &charts.stepResponse})
    {
        EXPECT_EQ(plot->getMessage(), "could not measure: the output stayed silent") << plot->getTitle();
        EXPECT_TRUE(plot->getCurves().empty());
    }

    const juce::TemporaryFile folder;
    ASSERT_EQ(fixture.panel.saveCsv(folder.getFile()), "");
    // With no curves in any plot, no CSV file is written.
    EXPECT_EQ(folder.getFile().findChildFiles(juce::File::findFiles, false).size(), 0);
    folder.getFile().deleteRecursively();
}
