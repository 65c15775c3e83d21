/*
 * Drives a full session page with fixture plug-ins, or with an installed one when present, and
 * checks that what the page shows, logs and plots agrees. openUntilPlaying must succeed first: it
 * pumps the message loop until the page is ready and the engine has run at least one callback. The
 * latency tests then call measureLatencyNow and compare the label, the last LATENCY log line and
 * the measured-latency graph series against figures computed here. The parameterised run keeps the
 * performance tab open for twenty seconds and saves a snapshot. For the Slow fixture it also
 * checks the timing graphs against that fixture's known busy-wait times.
 */
#include "analysis/LatencyTexts.h"
#include "look/LanguageTable.h"
#include "performance/TimingStatistics.h"
#include "session/SessionPageFixture.h"
#include "support/LogLines.h"
#include "support/MessageLoop.h"

#include "FixtureRenderer.h"

#include <gtest/gtest.h>

#include <numeric>

namespace
{
// Tab index handed to setCurrentTabIndex, so the performance panel is the visible tab while the
// run plays and when the snapshot is taken.
constexpr int performanceTab = 3;

/** Opens the plug-in and runs the page until it is ready and its engine renders. */
bool openUntilPlaying(SessionPageFixture& session, const juce::PluginDescription& description)
{
    session.open(description);

    // Any state at or past ready ends the wait; the check below then accepts only ready itself, so
    // a page that moved on to another state fails here.
    const auto settled = [&] { return session.page->getState() >= ExaminationState::ready; };

    // The timeout is 120000, in the same unit as the pumpFor(20000) that the test below calls
    // twenty seconds.
    if (!pumpUntil(settled, 120000) || session.page->getState() != ExaminationState::ready)
    {
        // ADD_FAILURE records a non-fatal failure with the page's status text, and returning false
        // lets the caller's ASSERT_TRUE stop the test.
        ADD_FAILURE() << "not ready: " << session.page->getStatusLabel().getText();
        return false;
    }

    auto& engine = session.page->getExamination().getEngine();

    // A ready page is not enough: latency and timing figures need rendered blocks, so this waits
    // for the first engine callback.
    if (!pumpUntil([&] { return engine.callbackCount() > 0; }, 20000))
    {
        ADD_FAILURE() << "no blocks: offline " << engine.isOffline() << ", " << engine.lastStatus();
        return false;
    }

    return true;
}

// Sums the y values (point.second) of one series and divides by the point count; an empty series
// gives 0/0, which is NaN.
double meanOf(const TimeSeriesGraph& graph, int series)
{
    const auto& points = graph.getSeries()[static_cast<size_t>(series)].points;
    return std::accumulate(points.begin(), points.end(), 0.0,
                           [](double sum, const auto& point) { return sum + point.second; }) /
           static_cast<double>(points.size());
}

// Starts at 0, so a series holding only negative values, or no points, yields 0.
float largestOf(const TimeSeriesGraph& graph, int series)
{
    float largest = 0.0f;

    for (const auto& point : graph.getSeries()[static_cast<size_t>(series)].points)
        largest = std::max(largest, point.second);

    return largest;
}
} // namespace

TEST(PerformanceSession, LatencyMeasuredNowAndEveryTenSecondsWithTheSameNumbersEverywhere)
{
    SessionPageFixture session;
    ASSERT_TRUE(openUntilPlaying(session, session.fixture("Delay")));
    auto& page = *session.page;
    auto& panel = page.getPerformancePanel();
    // Bound by reference to the series' points, so the size checks after later measurements see
    // the points added since.
    const auto& measured = panel.getGraphs().latency.getSeries()[PerformanceGraphs::measuredLatency].points;

    struct Case
    {
        // Sample rate passed to preparePlugin.
        double rate;
        // engineBlock is the block size the engine is prepared with; usedBlock is the size the
        // measurement is expected to report.
        int engineBlock, usedBlock;
    };

    // The engine's own block size, or 64 when it is smaller.
    const Case cases[] = {{48000.0, 256, 256}, {44100.0, 32, 64}};

    // Each case re-prepares the same open plug-in and measures once, so each case adds one point
    // to measured.
    for (const auto& c : cases)
    {
        auto& engine = page.getExamination().getEngine();
        // preparePlugin answers with an empty string on success; the current input and output
        // layouts are passed back unchanged.
        ASSERT_EQ(engine.preparePlugin(c.rate, c.engineBlock, engine.currentIn(), engine.currentOut()), "");
        page.getExamination().measureLatencyNow();

        // Observed length is the smallest multiple of the block above 4096 samples: 256 gives (16
        // + 1) × 256 = 4352, 64 gives (64 + 1) × 64 = 4160.
        const auto detail = "impulse 0.5 on every input channel, " +
                            juce::String((4096 / c.usedBlock + 1) * c.usedBlock) + " samples observed";
        // 1000 samples in milliseconds: 1000 × 1000 / 48000 = 20.83 ms, and 22.68 ms at 44100 Hz.
        const auto ms = 1000.0 * 1000.0 / c.rate;
        EXPECT_EQ(panel.latencyLabel.getText(), "measured 1000 samples (" + juce::String(ms, 2) +
                                                    " ms) at the first -20 dB point, peak at 1000   |   "
                                                    "reported 1000   |   " +
                                                    detail);
        // The log line carries the same figures, plus the rate without decimals and the used
        // block, e.g. "44100 Hz 64 smp".
        EXPECT_EQ(
            taggedTexts(session.logFile(), "LATENCY").strings.getLast(),
            "measured 1000 smp (first point 20 dB below the peak), peak at 1000 smp | reported 1000 smp | " +
                detail + " | " + juce::String(c.rate, 0) + " Hz " + juce::String(c.usedBlock) + " smp");
        ASSERT_FALSE(measured.empty());
        // The graph stores the latency in milliseconds as a float, the same value the label shows.
        EXPECT_FLOAT_EQ(measured.back().second, float(ms));
    }

    // Two cases, two measurements, two points.
    EXPECT_EQ(measured.size(), 2u);

    // Switched on, the periodic measurement comes at the next tick, then not again for 10 s.
    panel.measureEvery10sSwitch.setToggleState(true, juce::sendNotificationSync);
    // After 1.5 s of pumping there is exactly one more log line and one more point: the switch
    // measured once at the next tick, and no second time within the 10 s.
    pumpFor(1500);
    EXPECT_EQ(taggedTexts(session.logFile(), "LATENCY").size(), 3);
    EXPECT_EQ(measured.size(), 3u);
}

TEST(PerformanceSession, LatencyOfAPlugInThatGivesNoOutputIsReportedAsNotMeasured)
{
    SessionPageFixture session;
    ASSERT_TRUE(openUntilPlaying(session, session.fixture("Silent")));
    auto& page = *session.page;

    // The Silent fixture is expected to produce no output, so no impulse response is ever found.
    page.getExamination().measureLatencyNow();

    const auto noOutput =
        juce::String("no output was heard (an effect that needs input of another kind, or silent)");
    EXPECT_EQ(page.getPerformancePanel().latencyLabel.getText(), "latency not measured: " + noOutput);
    // Reported latency 0 and 48000 Hz with 256 samples are the setup this fixture is opened with,
    // since nothing here re-prepares it.
    EXPECT_EQ(taggedTexts(session.logFile(), "LATENCY").strings.getLast(),
              "not measured | reported 0 smp | " + noOutput + " | 48000 Hz 256 smp");
    // A failed measurement adds no point to the measured-latency series.
    EXPECT_TRUE(page.getPerformancePanel()
                    .getGraphs()
                    .latency.getSeries()[PerformanceGraphs::measuredLatency]
                    .points.empty());
    EXPECT_EQ(page.getState(), ExaminationState::ready) << "the session goes on";
}

// One parameter set of the tab run: name labels the test and the snapshot file, japanese selects
// the UI language.
struct TabRun
{
    const char* name;
    juce::String path; // empty: the Slow fixture
    bool japanese;

    // Makes gtest print the run's name instead of the struct's bytes in failure messages.
    friend void PrintTo(const TabRun& run, std::ostream* os) { *os << run.name; }
};

class PerformanceTabRun : public testing::TestWithParam<TabRun>
{
};

// Twenty seconds of playing, the figures the tab shows, and a picture of the tab for the eye.
TEST_P(PerformanceTabRun, TwentySecondsOfPlaying)
{
    const auto& run = GetParam();
    // Set before the session is created, so the page is built with Japanese texts; it is reset
    // after the snapshot, before the checks below.
    japaneseUi = run.japanese;
    SessionPageFixture session;
    // Runs with an installed plug-in are skipped on machines without that file; fixture runs have
    // an empty path and never skip.
    if (run.path.isNotEmpty() && !juce::File(run.path).exists())
        GTEST_SKIP() << run.path << " is not installed";

    juce::OwnedArray<juce::PluginDescription> found;

    // The file is scanned with the host's first format, and the first description found is the one
    // opened.
    if (run.path.isNotEmpty())
        session.host.formats().getFormat(0)->findAllTypesForFile(found, run.path);

    const auto description = run.path.isEmpty() ? session.fixture("Slow") : *found.getFirst();

    ASSERT_TRUE(openUntilPlaying(session, description));
    auto& page = *session.page;
    // Measuring once puts a latency point on the graph before the snapshot.
    page.getExamination().measureLatencyNow();
    page.getTabs().setCurrentTabIndex(performanceTab);
    // Twenty seconds at about two updates a second gives roughly 40 points per series.
    pumpFor(20000);
    saveSnapshot(page, juce::String("PerformanceTab-") + run.name);
    japaneseUi = false;

    auto& graphs = page.getPerformancePanel().getGraphs();
    const auto updates = graphs.memory.getSeries()[PerformanceGraphs::privateMemory].points.size();
    // The range 30 to 42 leaves room for timer jitter around the 40 expected updates.
    EXPECT_GE(updates, 30u) << "an update about every 0.5 s";
    EXPECT_LE(updates, 42u);
    EXPECT_FALSE(graphs.cpu.figuresText.isEmpty());
    EXPECT_TRUE(page.getSummaryLabel().getText().isNotEmpty());
    // The monitor writes a PERF line every second update, about 20 in twenty seconds; 15 leaves
    // slack.
    EXPECT_GE(taggedTexts(session.logFile(), "PERF").size(), 15);

    // An installed plug-in's timings are unknown, so only the Slow fixture continues to the exact
    // figures.
    if (run.path.isNotEmpty())
        return;

    // The Slow fixture busy-waits 1000 µs per block and 6000 µs instead in every 200th: 1025 µs on average.
    // The machine may add to a block's time (another process runs), never take from it.
    constexpr auto expectedAverage =
        ((FixtureRenderer::slowSpikeInterval - 1) * FixtureRenderer::slowBlockMicros +
         FixtureRenderer::slowSpikeMicros) /
        FixtureRenderer::slowSpikeInterval;
    // The mean of the per-update averages; the lower bound allows 3 % below the nominal 1025 µs.
    const auto average = meanOf(graphs.response, PerformanceGraphs::responseAverage);
    EXPECT_GE(average, expectedAverage * 0.97);
    EXPECT_LE(average, expectedAverage * 5.0) << "the order of magnitude (other processes may add to it)";
    // At least one update window must contain a spike, so the largest maximum reaches the spike
    // time.
    EXPECT_GE(largestOf(graphs.response, PerformanceGraphs::responseMax), FixtureRenderer::slowSpikeMicros);
    EXPECT_GE(largestOf(graphs.response, PerformanceGraphs::response99), FixtureRenderer::slowBlockMicros);

    // A spike is longer than a block of 256 samples at 48 kHz lasts: the graphs mark it.
    EXPECT_FALSE(graphs.cpu.getMarkers().empty());
    // CPU percent of a spike: 6000 × 100 / 5333.33 gives at least 112.5 %.
    EXPECT_GE(
        largestOf(graphs.cpu, PerformanceGraphs::cpuMax),
        float(FixtureRenderer::slowSpikeMicros * 100.0 / TimingStatistics::blockBudgetMicros(256, 48000.0)));
    // The response graph's reference label ends with the block budget, 256 × 1000000 / 48000 =
    // 5333.33 µs.
    EXPECT_TRUE(graphs.response.referenceLabel.endsWith(" 5333.33 us")) << graphs.response.referenceLabel;
}

// Four runs: the Slow fixture and an installed plug-in, each in English and in Japanese.
INSTANTIATE_TEST_SUITE_P(Plugins, PerformanceTabRun,
                         testing::Values(TabRun{"Slow-en", {}, false}, TabRun{"Slow-ja", {}, true},
                                         TabRun{"ZamComp-en", "/usr/lib/vst3/ZamComp.vst3", false},
                                         TabRun{"ZamComp-ja", "/usr/lib/vst3/ZamComp.vst3", true}),
                         [](const auto& paramInfo)
                         {
                             // gtest names allow only letters, digits and underscores, so
                             // "Slow-en" becomes "Slow_en".
                             auto name = juce::String(paramInfo.param.name).replace("-", "_");
                             return name.toStdString();
                         });
