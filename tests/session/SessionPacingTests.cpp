#include <gtest/gtest.h>

#include "SessionPageFixture.h"
#include "session/FreshInstanceFactory.h"
#include "session/ProbeDrive.h"
#include "support/LogLines.h"
#include "support/MessageLoop.h"

#include <limits>
#include <memory>
#include <vector>

// How the session page paces its analysis: each slice on its own turn of the message loop, after whatever
// came in during the slice before it, and with nothing about the analysis changed by that.
namespace
{
TEST(SessionPacing, AMessagePostedDuringAStepRunsBeforeTheNextStepWithTheStatusOfTheLastStep)
{
    // Every prepare of the SlowPrepare fixture takes 300 ms, so each fresh-instance step runs alone in its
    // slice. Messages are posted from inside those steps, at each of their log lines; each must run before
    // another step starts, and by then the status line must show the step just logged. (Driven by a timer, a
    // step this slow ran again before any of them: JUCE's timer thread posts its next call while a slow one
    // still runs.)
    SessionPageFixture session;
    session.open(session.fixture("SlowPrepare"));
    ASSERT_TRUE(session.waitForInstance());
    auto& page = *session.page;
    auto& probe = *page.getExamination().getProbe();

    struct Posted
    {
        int stepWhenPosted;
        int stepWhenRun = -1;
        juce::String statusWhenRun;
        juce::String lastStepLineWhenRun;
    };
    auto posted = std::make_shared<std::vector<Posted>>();
    const auto writeToLog = probe.writeLogLine;

    probe.writeLogLine = [&page, &probe, posted, writeToLog](const juce::String& text)
    {
        writeToLog(text);
        const auto index = posted->size();
        posted->push_back({probe.stepsDone, -1, {}, {}});
        juce::MessageManager::callAsync(
            [&page, &probe, posted, index]
            {
                auto& message = (*posted)[index];
                message.stepWhenRun = probe.stepsDone;
                message.statusWhenRun = page.getStatusLabel().getText();
                message.lastStepLineWhenRun = taggedTexts(SessionPageFixture::logFile(), "PROBE")
                                                  .joinIntoString("\n")
                                                  .fromLastOccurrenceOf("\n", false, false);
            });
    };

    // Four lines per fresh instance; three sample-rate steps are enough.
    ASSERT_TRUE(pumpUntil([&] { return posted->size() >= 12; }, 120000));
    ASSERT_TRUE(pumpUntil([&] { return posted->back().stepWhenRun >= 0; }, 120000));
    session.page.reset();

    for (const auto& message : *posted)
    {
        EXPECT_EQ(message.stepWhenRun, message.stepWhenPosted);
        const auto count = message.lastStepLineWhenRun.upToFirstOccurrenceOf(" ", false, false);
        EXPECT_EQ(count, juce::String(message.stepWhenPosted) + "/106") << message.lastStepLineWhenRun;
        EXPECT_EQ(message.statusWhenRun,
                  analysingStatusText(message.lastStepLineWhenRun.fromFirstOccurrenceOf(" ", false, false),
                                      message.stepWhenPosted, 106));
    }
}

struct ProbeOutcome
{
    juce::StringArray probeLines;
    juce::StringArray results;
};

// The verdicts and texts a probe ends with, one line each.
juce::StringArray resultLines(const PluginProbe& probe)
{
    juce::StringArray lines;

    for (const auto* list : {&probe.rateResults, &probe.blockSizeResults})
        for (const auto& result : *list)
            lines.add(juce::String(result.value) + (result.ok ? " ok " : " FAILED ") + result.text);

    lines.add(probe.reprepareText);
    lines.add(probe.doubleText);
    lines.addArray(probe.notes);
    return lines;
}

TEST(SessionPacing, TheFaultyFixtureGivesTheResultsAndLogLinesOfStepsRunBackToBack)
{
    SessionPageFixture session;
    const auto faulty = session.fixture("Faulty");

    // The reference: the same analysis stepped in one go, with no message loop in between.
    ProbeOutcome reference;
    {
        const auto instance = session.host.load("Faulty");
        ASSERT_NE(instance, nullptr);
        PluginProbe probe(instance.get(), faulty, 0.0, 0.0, 0.0,
                          makeFreshInstanceFactory(session.host.formats(), faulty));
        probe.writeLogLine = [&](const juce::String& text) { reference.probeLines.add(text); };
        const auto outcome = runProbeSteps(
            probe, std::numeric_limits<double>::max(), [] { return 0.0; },
            [&](const juce::String& line) { reference.probeLines.add(line); });
        ASSERT_TRUE(outcome.finished);
        reference.results = resultLines(probe);
    }

    session.open(faulty);
    ASSERT_TRUE(pumpUntil([&] { return session.page->getState() == ExaminationState::ready; }, 120000));

    EXPECT_EQ(taggedTexts(session.logFile(), "PROBE"), reference.probeLines);
    EXPECT_EQ(resultLines(*session.page->getExamination().getProbe()), reference.results);
    EXPECT_TRUE(reference.results.joinIntoString("\n").contains("FAILED NaN / Inf / huge value"))
        << "the Faulty fixture's failures are part of what is compared";
}
} // namespace
