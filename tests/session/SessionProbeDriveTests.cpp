#include <gtest/gtest.h>

#include "session/ProbeDrive.h"

#include <vector>

namespace
{
// A probe whose steps take a given time on a clock the test owns.
struct TimedProbe
{
    TimedProbe(std::vector<double> durations, double& clockMs)
        : stepDurationsMs(std::move(durations)), clock(clockMs), totalSteps((int)stepDurationsMs.size())
    {
    }

    bool step()
    {
        clock += stepDurationsMs[(size_t)stepsDone];
        ++stepsDone;
        stepLabel = "step " + juce::String(stepsDone);
        return stepsDone >= totalSteps;
    }

    std::vector<double> stepDurationsMs;
    double& clock;
    int stepsDone = 0;
    int totalSteps;
    juce::String stepLabel;
};

struct Drive
{
    std::vector<int> stepsPerTick;
    juce::StringArray lines;
    std::vector<bool> finishedAfterTick;
};

Drive driveToTheEnd(std::vector<double> durations)
{
    double clock = 0.0;
    TimedProbe probe(std::move(durations), clock);
    Drive drive;

    while (drive.finishedAfterTick.empty() || !drive.finishedAfterTick.back())
    {
        clock += 33.0; // the time between two ticks
        const auto outcome = runProbeSteps(
            probe, probeTickBudgetMs, [&clock] { return clock; },
            [&drive](const juce::String& line) { drive.lines.add(line); });
        drive.stepsPerTick.push_back(outcome.stepsRun);
        drive.finishedAfterTick.push_back(outcome.finished);
    }

    return drive;
}

struct TickCase
{
    const char* name;
    std::vector<double> durations;
    std::vector<int> stepsPerTick;

    friend void PrintTo(const TickCase& c, std::ostream* os) { *os << c.name; }
};

class SessionProbeDriveBudget : public testing::TestWithParam<TickCase>
{
};

TEST_P(SessionProbeDriveBudget, StartsStepsOnlyWhileTheTickIsUnder14Ms)
{
    EXPECT_EQ(driveToTheEnd(GetParam().durations).stepsPerTick, GetParam().stepsPerTick);
}

INSTANTIATE_TEST_SUITE_P(
    SessionTicks, SessionProbeDriveBudget,
    testing::Values(TickCase{"QuickStepsShareATick", std::vector<double>(30, 1.0), {14, 14, 2}},
                    TickCase{"SlowStepsRunAloneInTheirTick", {50.0, 50.0, 50.0}, {1, 1, 1}},
                    TickCase{"SlowStepAfterQuickOnesEndsTheTick", {1.0, 1.0, 50.0, 1.0}, {3, 1}},
                    TickCase{"TimeIsCheckedBeforeEachStep", {13.0, 5.0, 20.0, 1.0}, {2, 1, 1}},
                    TickCase{"ExactlyFourteenMsIsTheEndOfTheTick", {7.0, 7.0, 1.0}, {2, 1}}),
    [](const testing::TestParamInfo<TickCase>& paramInfo) { return paramInfo.param.name; });

TEST(SessionProbeDrive, LogsEveryStepWithTheCountAfterIt)
{
    const auto drive = driveToTheEnd({1.0, 20.0, 1.0});

    EXPECT_EQ(drive.lines, juce::StringArray({"1/3 step 1", "2/3 step 2", "3/3 step 3"}));
    EXPECT_EQ(drive.finishedAfterTick, (std::vector<bool>{false, true}));
}

TEST(SessionProbeDrive, AFinishedProbeRunsNothingMore)
{
    double clock = 0.0;
    TimedProbe probe({1.0}, clock);
    probe.step();
    int lines = 0;

    const auto outcome = runProbeSteps(
        probe, probeTickBudgetMs, [&clock] { return clock; }, [&lines](const juce::String&) { ++lines; });

    EXPECT_EQ(outcome.stepsRun, 0);
    EXPECT_TRUE(outcome.finished);
    EXPECT_EQ(lines, 0);
}

TEST(SessionProbeDrive, ProgressIsDoneOverTotalWithASmallTotalCountingAsOne)
{
    EXPECT_EQ(analysisProgress(0, 106), 0.0);
    EXPECT_EQ(analysisProgress(53, 106), 0.5);
    EXPECT_EQ(analysisProgress(106, 106), 1.0);
    EXPECT_EQ(analysisProgress(0, 0), 0.0);
    EXPECT_EQ(analysisProgress(1, 0), 1.0);
    EXPECT_EQ(analysisProgress(1, 1), 1.0);
}

TEST(SessionProbeDrive, StatusTexts)
{
    EXPECT_EQ(analysingStatusText("layout Stereo", 3, 106),
              "Analysing the plug-in ...  layout Stereo   (3 / 106)");
    EXPECT_EQ(readyStatusText(),
              "Ready.  Open the 'Audio Test' tab to choose a device and play a test signal.");
}
} // namespace
