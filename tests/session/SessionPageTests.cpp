/*
 * Drives the session page end to end on fixture plug-ins, checking its title, tabs and state while
 * it loads, after a failed load, and after a success. It also covers closing the page or going
 * back before and after the instance arrives, and the sliced analysis up to the ready state. Each
 * test runs on the message thread and moves the page forward only by pumping the message loop. It
 * then checks the page's labels, the session log's tagged lines and the fixtures' lifecycle
 * record.
 */
#include <gtest/gtest.h>

#include "SessionPageFixture.h"
#include "analysis/ExactlyEqual.h"
#include "instance/Graveyard.h"
#include "look/Palette.h"
#include "session/ProbeDrive.h"
#include "support/LogLines.h"
#include "support/MessageLoop.h"

#include <regex>

namespace
{
bool matches(const juce::String& text, const char* pattern)
{
    // std::regex_match must match the whole text, so the patterns here need no anchors.
    return std::regex_match(text.toStdString(), std::regex(pattern));
}

// The step lines of the analysis ("12/106 layout Stereo"), without the probe's own fresh-instance lines.
juce::StringArray stepLines(const juce::File& logFile)
{
    juce::StringArray steps;

    // The lines are kept in file order, so after a full run index i holds step i + 1.
    for (const auto& text : taggedTexts(logFile, "PROBE"))
        if (matches(text, R"(\d+/\d+ .*)"))
            steps.add(text);

    return steps;
}

TEST(SessionPage, HasItsFiveTabsInOrderFromTheStart)
{
    SessionPageFixture session;
    // The page is checked at once, without pumping, so it is still loading when the tabs and title
    // are read.
    session.open(session.fixture("Gain"));

    auto& tabs = session.page->getTabs();
    EXPECT_EQ(tabs.getTabNames(),
              juce::StringArray({"Info", "Channels", "Audio Test", "Performance", "Response"}));
    EXPECT_EQ(tabs.getCurrentTabIndex(), 0);
    EXPECT_EQ(tabs.getTabContentComponent(2), nullptr)
        << "the Audio Test tab is empty until the page is ready";
    EXPECT_EQ(session.page->getTitleLabel().getText(), "Loading Fixture Gain ...");
}

TEST(SessionLoading, LogsTheCreationAndStartsTheAnalysis)
{
    SessionPageFixture session;
    const auto gain = session.fixture("Gain");
    session.open(gain);
    ASSERT_TRUE(session.waitForInstance());

    // Once the instance arrives the page goes on to analysing, and the probe for the Gain fixture
    // counts 106 steps.
    EXPECT_EQ(session.page->getState(), ExaminationState::analysing);
    EXPECT_EQ(session.page->getTitleLabel().getText(),
              "Fixture Gain   -   " + gain.manufacturerName + "   v" + gain.version);
    // On a loaded machine the page's timer may already have run a tick, which adds the step to the text.
    EXPECT_TRUE(session.page->getStatusLabel().getText().startsWith("Analysing the plug-in ..."))
        << session.page->getStatusLabel().getText();
    ASSERT_NE(session.page->getExamination().getProbe(), nullptr);
    EXPECT_EQ(session.page->getExamination().getProbe()->totalSteps, 106);

    const auto lines = taggedTexts(session.logFile(), "LOAD");
    // There are exactly two LOAD lines: the creation request, and then its result with the timing
    // and the memory changes. The pattern accepts either sign for the memory changes.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "creating the instance ... " + gain.descriptiveName + " | " + gain.manufacturerName +
                            " | " + gain.version + " | " + gain.fileOrIdentifier);
    EXPECT_TRUE(matches(
        lines[1],
        R"(created in \d+(\.\d+)? ms \| memory private (\+|−)\d+\.\d MB, working set (\+|−)\d+\.\d MB)"))
        << lines[1];
}

struct FailureCase
{
    const char* name;
    juce::String path; // empty: the Broken fixture, whose factory refuses to create its plug-in

    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class SessionLoadFailure : public testing::TestWithParam<FailureCase>
{
};

TEST_P(SessionLoadFailure, ShowsTheFailureLogsItAndTheNextPluginStillOpens)
{
    SessionPageFixture session;
    const auto& c = GetParam();
    // An empty path selects the scanned Broken fixture. Every other case builds a description from
    // the path alone, so the load itself has to reject it.
    const auto description = c.path.isEmpty()
                                 ? session.fixture("Broken")
                                 : SessionPageFixture::descriptionOfPath(c.name, juce::File(c.path));
    session.open(description);
    ASSERT_TRUE(session.waitForInstance());

    auto& page = *session.page;
    EXPECT_EQ(page.getState(), ExaminationState::failed);
    EXPECT_TRUE(page.getExamination().getErrorText().isNotEmpty());
    EXPECT_EQ(page.getTitleLabel().getText(), "Failed to load " + description.name);
    EXPECT_EQ(page.getStatusLabel().getText(), page.getExamination().getErrorText());
    EXPECT_EQ(page.getStatusLabel().findColour(juce::Label::textColourId), juce::Colour(Palette::red));
    // A failed load leaves no probe.
    EXPECT_EQ(page.getExamination().getProbe(), nullptr);

    const auto lines = taggedTexts(session.logFile(), "LOAD");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1], "FAILED: " + page.getExamination().getErrorText());

    // A new page opens on the Gain fixture in the same session, which shows that the failure
    // leaves nothing behind to block the next load.
    session.open(session.fixture("Gain"));
    ASSERT_TRUE(session.waitForInstance());
    EXPECT_EQ(session.page->getState(), ExaminationState::analysing);
}

INSTANTIATE_TEST_SUITE_P(
    SessionBadInput, SessionLoadFailure,
    testing::Values(FailureCase{"FactoryRefusesToCreate", {}},
                    FailureCase{"TextFileNamedVst3", KORVANE_FIXTURE_DIR "/NotAPlugin.vst3"},
                    FailureCase{"EmptyBundle", KORVANE_FIXTURE_DIR "/Empty.vst3"},
                    FailureCase{"PathThatDoesNotExist", KORVANE_FIXTURE_DIR "/Missing.vst3"},
                    FailureCase{"FolderThatIsNoPlugin", KORVANE_FIXTURE_DIR}),
    [](const testing::TestParamInfo<FailureCase>& paramInfo) { return paramInfo.param.name; });

TEST(SessionLoading, ClosingThePageBeforeTheInstanceArrivesDeletesItAtOnceUnlogged)
{
    SessionPageFixture session;
    session.open(session.fixture("Gain"));
    // The scan's instance number is saved so that the pump below waits for the page's own
    // instance, which is created only after the page is gone.
    const auto scanned = session.lastCreatedInstance();
    session.page.reset();

    ASSERT_TRUE(pumpUntil([&] { return session.lastCreatedInstance() != scanned; }));
    const auto created = session.lastCreatedInstance();
    // Seen together with its creation: deleted in the completion itself, not 4 s later by the graveyard.
    EXPECT_TRUE(session.wasDestroyed(created));

    const auto lines = taggedTexts(session.logFile(), "LOAD");
    // Only the creation line is logged. No result line follows because the page no longer exists
    // when the instance arrives.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("creating the instance ... "));
}

TEST(SessionLoading, ClosingThePageEndsTheLogAndHandsTheInstanceToTheGraveyard)
{
    SessionPageFixture session;
    session.open(session.fixture("Gain"));
    ASSERT_TRUE(session.waitForInstance());
    const auto instance = session.lastCreatedInstance();

    // Destroying a loaded page must write "[SESSION] closed" and then "[END] log closed" as the
    // last two non-empty lines of the log. The instance itself is not destroyed but handed over,
    // so the graveyard's timer is running.
    session.page.reset();

    juce::StringArray lines;
    lines.addLines(session.logFile().loadFileAsString());
    lines.removeEmptyStrings();
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[lines.size() - 2].endsWith("  [SESSION] closed")) << lines[lines.size() - 2];
    EXPECT_TRUE(lines[lines.size() - 1].endsWith("  [END] log closed")) << lines[lines.size() - 1];

    EXPECT_FALSE(session.wasDestroyed(instance));
    EXPECT_TRUE(kv::Graveyard::get().isTimerRunning());
}

TEST(SessionBack, GoingBackWhileAnalysingAndReopeningAtOnceKeepsTwoInstancesAlive)
{
    SessionPageFixture session;
    const auto gain = session.fixture("Gain");
    int backRequests = 0;

    const auto openWithBack = [&]
    {
        session.open(gain);
        session.page->onBack = [&]
        {
            ++backRequests;
            // As the main component does: the change is posted, because it destroys the asking page.
            juce::MessageManager::callAsync([&] { session.open(gain); });
        };
    };

    openWithBack();
    ASSERT_TRUE(session.waitForInstance());
    const auto firstInstance = session.lastCreatedInstance();
    // The SafePointer turns null when the first page is deleted, which is how the pump below
    // notices the swap.
    juce::Component::SafePointer<SessionComponent> firstPage(session.page.get());

    auto* back = findBackButton(*session.page);
    ASSERT_NE(back, nullptr);
    back->triggerClick();

    // The pump waits for two things: the first page to be gone and the reopened page to be past
    // loading.
    ASSERT_TRUE(pumpUntil(
        [&] { return firstPage == nullptr && session.page->getState() != ExaminationState::loading; }));
    EXPECT_EQ(backRequests, 1);
    EXPECT_EQ(session.page->getState(), ExaminationState::analysing);
    EXPECT_FALSE(session.wasDestroyed(firstInstance)) << "the first instance waits in the graveyard";
    // At least two instances stay live: the first one waiting in the graveyard and the reopened
    // page's own.
    EXPECT_GE(session.liveInstances(), 2);
}

TEST(SessionAnalysis, DrivesTheProbeToTheReadyStateWithProgressOneExactlyAtTheReadyText)
{
    SessionPageFixture session;
    session.open(session.fixture("Gain"));
    auto& page = *session.page;
    ASSERT_TRUE(session.waitForInstance());

    // This waits for the first slice, so that step lines already exist in the log.
    ASSERT_TRUE(pumpUntil([&] { return page.getExamination().getProbe()->stepsDone > 0; }));
    const auto firstSlice = stepLines(session.logFile());
    ASSERT_FALSE(firstSlice.isEmpty());
    EXPECT_EQ(firstSlice[0], "1/106 basic info");
    const auto readyText = readyStatusText();

    // On an idle machine the Gain fixture's whole analysis may fit in the first slices.
    if (page.getState() == ExaminationState::analysing)
    {
        EXPECT_TRUE(page.getStatusLabel().getText().startsWith("Analysing the plug-in ...  "));
        saveSnapshot(page, "session_analysing");
    }

    // The slices run on turns of the message loop; this looks at the page between turns.
    for (int turn = 0; turn < 100000 && page.getState() == ExaminationState::analysing; ++turn)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
        // On every turn, progress of exactly 1.0 must go together with the ready text. Either one
        // showing up on a turn without the other fails that turn.
        EXPECT_EQ(exactlyEqual(page.getProgress(), 1.0), page.getStatusLabel().getText() == readyText)
            << "turn " << turn;
    }

    ASSERT_EQ(page.getState(), ExaminationState::ready);
    EXPECT_EQ(page.getProgress(), 1.0);
    EXPECT_EQ(page.getStatusLabel().getText(), readyText);
    // Pending messages get 300 ms to run before the ready snapshot is taken.
    pumpFor(300);
    saveSnapshot(page, "session_ready");
    // Index 3 is the Performance tab, following the tab order checked in the first test.
    page.getTabs().setCurrentTabIndex(3);
    saveSnapshot(page, "session_ready_performance_tab");

    const auto steps = stepLines(session.logFile());
    // There must be 106 step lines, each numbered i + 1 out of 106, and the last one must be
    // "done".
    ASSERT_EQ(steps.size(), 106);

    for (int i = 0; i < steps.size(); ++i)
        EXPECT_TRUE(steps[i].startsWith(juce::String(i + 1) + "/106 ")) << steps[i];

    EXPECT_EQ(steps[105], "106/106 done");
}
} // namespace
