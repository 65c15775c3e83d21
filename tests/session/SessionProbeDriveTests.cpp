/*
 * Tests runProbeSteps, which runs probe steps within a time budget for each slice. A fake probe
 * advances a clock that the test owns, so the slicing is deterministic. driveToTheEnd calls it
 * once per simulated tick until a slice reports finished, and records each slice's step count, the
 * logged lines and the finished flags. The other tests cover an already finished probe,
 * analysisProgress and the two status texts.
 */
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
        // The shared clock moves forward by this step's duration, so the driver's next reading of
        // the clock includes the time the step took. stepsDone indexes the durations, so it must
        // stay below their count.
        clock += stepDurationsMs[(size_t)stepsDone];
        ++stepsDone;
        stepLabel = "step " + juce::String(stepsDone);
        // The probe reports finished once stepsDone reaches totalSteps.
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
    std::vector<int> stepsPerSlice;
    juce::StringArray lines;
    std::vector<bool> finishedAfterSlice;
};

Drive driveToTheEnd(std::vector<double> durations)
{
    double clock = 0.0;
    TimedProbe probe(std::move(durations), clock);
    Drive drive;

    // The loop stops only after a slice reports finished. The first pass runs while the record is
    // still empty.
    while (drive.finishedAfterSlice.empty() || !drive.finishedAfterSlice.back())
    {
        // The tick gap only shifts the clock. The expected counts show that the budget is measured
        // from each slice's start.
        clock += 33.0; // the time between two ticks
        const auto outcome = runProbeSteps(
            probe, sliceBudgetMs, [&clock] { return clock; },
            [&drive](const juce::String& line) { drive.lines.add(line); });
        drive.stepsPerSlice.push_back(outcome.stepsRun);
        drive.finishedAfterSlice.push_back(outcome.finished);
    }

    return drive;
}

struct SliceCase
{
    const char* name;
    std::vector<double> durations;
    std::vector<int> stepsPerSlice;

    friend void PrintTo(const SliceCase& c, std::ostream* os) { *os << c.name; }
};

class SessionProbeDriveBudget : public testing::TestWithParam<SliceCase>
{
};

TEST_P(SessionProbeDriveBudget, StartsStepsOnlyWhileTheSliceIsUnder14Ms)
{
    EXPECT_EQ(driveToTheEnd(GetParam().durations).stepsPerSlice, GetParam().stepsPerSlice);
}

INSTANTIATE_TEST_SUITE_P(
    SessionSlices, SessionProbeDriveBudget,
    testing::Values(SliceCase{"QuickStepsShareASlice", std::vector<double>(30, 1.0), {14, 14, 2}},
                    SliceCase{"SlowStepsRunAloneInTheirSlice", {50.0, 50.0, 50.0}, {1, 1, 1}},
                    SliceCase{"SlowStepAfterQuickOnesEndsTheSlice", {1.0, 1.0, 50.0, 1.0}, {3, 1}},
                    SliceCase{"TimeIsCheckedBeforeEachStep", {13.0, 5.0, 20.0, 1.0}, {2, 1, 1}},
                    SliceCase{"ExactlyFourteenMsIsTheEndOfTheSlice", {7.0, 7.0, 1.0}, {2, 1}}),
    [](const testing::TestParamInfo<SliceCase>& paramInfo) { return paramInfo.param.name; });

TEST(SessionProbeDrive, LogsEveryStepWithTheCountAfterIt)
{
    const auto drive = driveToTheEnd({1.0, 20.0, 1.0});

    EXPECT_EQ(drive.lines, juce::StringArray({"1/3 step 1", "2/3 step 2", "3/3 step 3"}));
    // Slice 1 runs step 1, then starts step 2 at 1 ms, which runs until 21 ms, so the slice stops
    // there. Slice 2 runs step 3 and finishes.
    EXPECT_EQ(drive.finishedAfterSlice, (std::vector<bool>{false, true}));
}

TEST(SessionProbeDrive, AFinishedProbeRunsNothingMore)
{
    double clock = 0.0;
    TimedProbe probe({1.0}, clock);
    probe.step();
    int lines = 0;

    const auto outcome = runProbeSteps(
        probe, sliceBudgetMs, [&clock] { return clock; }, [&lines](const juce::String&) { ++lines; });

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
    // With a total of 0, one done step counts as 1.0 and none as 0.0, so no division by zero
    // happens.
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
